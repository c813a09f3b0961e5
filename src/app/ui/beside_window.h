#pragma once
#include <exception>
#include <optional>
#include <thread>
#include <utility>

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include "app/ui/saved_data_windows.h"
#include "common/prompter.h"

// Opening and saving data run on a thread of their own, so that the window
// thread keeps painting and can show the work's questions. Input to the
// windows waits meanwhile: they show the data being replaced or written.
namespace corvane {

template <class Work>
auto runBesideWindow(Work&& work) -> decltype(work()) {
    using Result = decltype(work());
    QEventLoop loop;
    std::optional<Result> result;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return std::move(*result);
}

// Questions and results of a save or a load come from its own thread while
// the loading window is up; they are asked on the window thread, and the
// loading window goes first so that it is not left half hidden behind them.
class LoadingAwarePrompter : public Prompter {
public:
    LoadingAwarePrompter(Prompter& inner, LoadingWindow& loading) : inner_(inner), loading_(loading) {}
    PromptAnswer ask(const PromptRequest& r) override {
        return onWindowThread([&] { return inner_.ask(r); });
    }
    PromptAnswer askWithCheck(const PromptRequest& r, bool& dontShowAgain) override {
        return onWindowThread([&] { return inner_.askWithCheck(r, dontShowAgain); });
    }
    int choose(const std::string& caption, const std::string& text, const std::vector<std::string>& choices,
               int preselected) override {
        return onWindowThread([&] { return inner_.choose(caption, text, choices, preselected); });
    }

private:
    template <class Question>
    auto onWindowThread(Question question) -> decltype(question()) {
        const auto asked = [&] {
            loading_.close();
            return question();
        };
        if (QThread::currentThread() == loading_.thread()) return asked();
        decltype(question()) answer{};
        QMetaObject::invokeMethod(&loading_, [&] { answer = asked(); }, Qt::BlockingQueuedConnection);
        return answer;
    }

    Prompter& inner_;
    LoadingWindow& loading_;
};

}  // namespace corvane
