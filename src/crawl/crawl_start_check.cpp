/*
 * Decides whether and with which address a run starts. start refuses while a link check or refresh
 * runs or the control is not ready, then validateAndProbe checks the requested address, may
 * correct it, asks about overwriting changed data and offline mode, and for a web address probes
 * the start address and may follow its redirect; prepare runs only after all of this. resume and
 * recheckErrors set their modes before start and clear them when no run starts.
 */
#include "crawl/crawl_control.h"

#include "common/error.h"
#include "config/switchable_message.h"
#include "crawl/http_fetch.h"
#include "crawl/start_address_correction.h"
#include "url/url_encoding.h"

// Whether and where a run may start: other work, the address, its
// corrections, offline mode and what the start address answers.
namespace corvane {
namespace {

bool isWeb(std::string_view s) { return s.starts_with("http://") || s.starts_with("https://"); }

}  // namespace

void CrawlControl::setRequestedAddress(std::string text) {
    requestedAddress = std::move(text);
    // Every change is reported, so the shown address follows each correction.
    observer_.addressCorrected(requestedAddress);
}

StartResult CrawlControl::start() {
    // With several kinds of work running, the link check's message is shown first.
    if (busy.linkCheck || busy.pageRefresh || busy.resourceRefresh) {
        const char* text = busy.linkCheck     ? kLinkCheckRunningText
                           : busy.pageRefresh ? kPageRefreshRunningText
                                              : kResourceRefreshRunningText;
        prompter_.ask(controlPrompt(text, kCannotStartCaption, PromptIcon::Error));
        observer_.refusedForOtherWork(busy);
        return StartResult::Busy;
    }
    if (!ready_) return StartResult::NotReady;
    // Refused is the default, so each false return that sets nothing else reports Refused; only
    // Ignore and an accepted ending correction set other results.
    lastResult_ = StartResult::Refused;
    if (!validateAndProbe()) return lastResult_;
    observer_.runStarting();
    if (!prepare()) return StartResult::Failed;
    return StartResult::Started;
}

bool CrawlControl::validateAndProbe() {
    StartAddressCheck check = checkStartAddress(requestedAddress);
    switch (check.verdict) {
    case StartAddressVerdict::Ignore:
        lastResult_ = StartResult::Ignored;
        return false;
    case StartAddressVerdict::RefuseProtocol:
        prompter_.ask(controlPrompt(kProtocolRefusedText, kProtocolRefusedCaption, PromptIcon::Error));
        return false;
    case StartAddressVerdict::Empty:
        // Correcting nothing into "http://" would start a run that replaces the open data.
        prompter_.ask(controlPrompt(kEmptyAddressText, kProtocolRefusedCaption, PromptIcon::Error));
        return false;
    default:
        break;
    }

    const std::string& dataName = model_.identity.currentDataName;
    // Asked only when data is open, overwriting is enabled and no resume runs; Cancel also turns
    // overwriting off, No goes on without saving, and Yes saves only when an overwriteSave
    // callback is set.
    if (!dataName.empty() && overwriteSaveEnabled && !resumeMode_) {
        PromptAnswer a = prompter_.ask(controlPrompt("「" + dataName + "」のデータが更新されています。\n上書きしますか？", "確認",
                                               PromptIcon::Question, PromptButtons::YesNoCancel));
        if (a == PromptAnswer::Cancel) {
            overwriteSaveEnabled = false;
            return false;
        }
        if (a == PromptAnswer::Yes && overwriteSave) overwriteSave();
    }

    std::string address;
    if (check.verdict == StartAddressVerdict::Correct) {
        bool accepted = true;
        // Without the warning setting, a correction is accepted without asking.
        if (settings.warnBeforeSpellcheck) {
            PromptRequest q = controlPrompt(kCorrectionQuestion, kProgramTitle, PromptIcon::Warning, PromptButtons::YesNo);
            accepted = askSwitchable(ini_, settings, SwitchableMessage::AddressCorrection, q, prompter_) ==
                       PromptAnswer::Yes;
        }
        setRequestedAddress(accepted ? check.address : check.uncorrected);
        // A correction that ends the command starts no run: Corrected when accepted, Refused
        // otherwise.
        if (check.endsCommand) {
            if (accepted) lastResult_ = StartResult::Corrected;
            return false;
        }
        // A declined correction reports the uncorrected address as not found.
        if (!accepted) {
            prompter_.ask(controlPrompt(fileNotFoundText(check.uncorrected), "エラー", PromptIcon::Error));
            return false;
        }
        address = check.address;
    } else if (check.verdict == StartAddressVerdict::NotFound) {
        setRequestedAddress(check.address);
        prompter_.ask(controlPrompt(fileNotFoundText(check.address), "エラー", PromptIcon::Error));
        return false;
    } else {
        address = check.address;
    }

    // The box shows the display form; the encoded form stays behind it, so
    // an address in a legacy encoding is not re-encoded from its display.
    std::string encoded = encodeAddress(address);
    setRequestedAddress(displayAddress(encoded));
    requestedEncoded_ = encoded;

    // The offline question needs offline mode, its setting and a web address together.
    if (offline && settings.checkOffline && isWeb(encoded)) {
        PromptRequest q = controlPrompt(kOfflineQuestion, kProgramTitle, PromptIcon::Warning, PromptButtons::YesNo);
        if (askSwitchable(ini_, settings, SwitchableMessage::Offline, q, prompter_) != PromptAnswer::Yes) return false;
    }

    if (isWeb(encoded)) {
        observer_.activity({.kind = CrawlActivity::Kind::Probing, .address = requestedAddress});
        FetchSettings fetch = makeFetchSettings(settings, site, encoded, offline);
        StartProbe probe;
        try {
            probe = probeStartAddress(fetch, encoded, startAddress_);
        } catch (const std::exception&) {
            probe = {};  // an unreachable server reports nothing
        }
        observer_.activity({});
        // A start address that is not HTML may still be crawled, but No is preselected.
        if (probe.outcome == StartProbe::Outcome::NotHtml) {
            PromptRequest q = controlPrompt(requestedAddress + "\n" +
                                          "は有効なHTMLファイルではないため、探査を開始できない可能性があります。続行しますか？" +
                                          "\n" + "FileType: " + probe.contentType,
                                      kNoHtmlCaption, PromptIcon::Warning, PromptButtons::YesNo);
            q.preselected = PromptAnswer::No;
            q.hasPreselected = true;
            if (prompter_.ask(q) != PromptAnswer::Yes) return false;
        } else if (probe.outcome == StartProbe::Outcome::Redirected) {
            const std::string target = displayAddress(probe.target);
            PromptRequest q = controlPrompt(requestedAddress + "\n" + "は" + "\n" + target + "\n" +
                                          "にリダイレクトされ、ファイル実体がありません。探査先を" + "\n" + target + "\n" +
                                          "に再設定しますか？",
                                      kRedirectCaption, PromptIcon::Question, PromptButtons::YesNo);
            // Declining the redirect ends with an error; accepting replaces both the shown and the
            // encoded address with the target.
            if (prompter_.ask(q) != PromptAnswer::Yes) {
                prompter_.ask(controlPrompt(kRedirectFailedText, kRedirectFailedCaption, PromptIcon::Error));
                return false;
            }
            setRequestedAddress(target);
            requestedEncoded_ = probe.target;
        }
    }
    return true;
}

StartResult CrawlControl::resume() {
    if (!resumeOffered()) return StartResult::Refused;
    resumeMode_ = true;
    StartResult r = start();
    // A failed start leaves no resume mode behind for a later plain start.
    if (r != StartResult::Started) resumeMode_ = false;
    return r;
}

StartResult CrawlControl::recheckErrors() {
    // A recheck needs recorded errors and a ready control.
    if (model_.errors.empty() || !ready_) return StartResult::Refused;
    resumeMode_ = true;
    recheckMode_ = true;
    StartResult r = start();
    if (r != StartResult::Started) resumeMode_ = recheckMode_ = false;
    return r;
}

}  // namespace corvane
