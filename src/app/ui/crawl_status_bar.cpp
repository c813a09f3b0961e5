/*
 * Builds the main window's status bar and updates its labels from crawl events. A stretching label
 * carries the status line. A small, permanently placed gauge shows the analysis share or the
 * folder progress, and two labels hold the progress texts. A separate row of six sunken panels,
 * five counts and then the note, is created hidden and shown only from runPreparing until
 * runFinished or showIdle. countTexts_ keeps the last count text of each list for runCountText.
 */
#include "app/ui/crawl_status_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include "views/crawl_status_texts.h"

namespace corvane {

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The sub status bar: a count panel per list in count order, then the note.
constexpr int kNotePanel = 5;

}  // namespace

CrawlStatusBar::CrawlStatusBar(QWidget* parent) : QStatusBar(parent) {
    stat_ = new QLabel(this);
    stat_->setObjectName(QStringLiteral("Stat"));
    // Plain text, so characters in a crawled address that look like markup are shown as written
    // and not rendered.
    stat_->setTextFormat(Qt::PlainText);
    stat_->setMinimumWidth(100);
    addWidget(stat_, 1);
    prog_ = new QProgressBar(this);
    prog_->setObjectName(QStringLiteral("Prog"));
    prog_->setRange(0, 100);
    prog_->setMaximumWidth(120);
    prog_->setMaximumHeight(14);
    // Stays hidden until an analysis share or a folder progress report makes it visible.
    prog_->hide();
    addPermanentWidget(prog_);
    for (int i = 0; i < 2; ++i) {
        stat2_[i] = new QLabel(this);
        stat2_[i]->setObjectName(QStringLiteral("Stat2_%1").arg(i));
        stat2_[i]->setMinimumWidth(100);
        addPermanentWidget(stat2_[i]);
    }

    // Hidden until a run; it stays hidden when the window moves it into its
    // own layout.
    subStatusBar_ = new QWidget(this);
    subStatusBar_->setObjectName(QStringLiteral("SubStatus"));
    auto* sub = new QHBoxLayout(subStatusBar_);
    sub->setContentsMargins(0, 0, 0, 0);
    sub->setSpacing(2);
    for (int i = 0; i < 6; ++i) {
        subStatus_[i] = new QLabel(subStatusBar_);
        subStatus_[i]->setFrameShape(QFrame::StyledPanel);
        subStatus_[i]->setFrameShadow(QFrame::Sunken);
        // The five count panels get 110 pixels and no stretch; the note panel gets 200 pixels and
        // all the stretch, so it takes the spare width.
        subStatus_[i]->setMinimumWidth(i < 5 ? 110 : 200);
        sub->addWidget(subStatus_[i], i < 5 ? 0 : 1);
    }
    subStatusBar_->hide();
}

QString CrawlStatusBar::statusLine() const { return stat_->text(); }
// at() throws std::out_of_range for a panel outside 0 to 5.
QString CrawlStatusBar::subStatusText(int panel) const { return subStatus_.at(panel)->text(); }
QString CrawlStatusBar::progressText(int panel) const { return stat2_.at(panel)->text(); }
const std::string& CrawlStatusBar::runCountText(CountedList list) const {
    // Indexed by the list's enum value; runPreparing resets the array, so the text is empty until
    // the run first reports a count.
    return countTexts_.at(static_cast<std::size_t>(list));
}

void CrawlStatusBar::setStatusLine(const QString& text) { stat_->setText(text); }

void CrawlStatusBar::setProgressTexts(const QString& left, const QString& done) {
    stat2_[0]->setText(left);
    stat2_[1]->setText(done);
}

void CrawlStatusBar::setAnalysisGaugeShown(bool shown) {
    analysisGaugeShown_ = shown;
    if (!shown) prog_->hide();
}

void CrawlStatusBar::takeCounts(const ListCounts& counts) {
    const auto texts = countTexts(counts);
    // Only the first five texts are taken, one per counted list.
    for (int i = 0; i < 5; ++i) countTexts_[i] = texts[i];
}

void CrawlStatusBar::activity(const CrawlActivity& now) {
    // The flag is passed to activityText so that the line's wording matches whether the gauge is
    // visible.
    const bool gauge = analysisGaugeShown_;
    stat_->setText(q(activityText(now, gauge)));
    if (now.kind == CrawlActivity::Kind::AnalysisShare) {
        prog_->setValue(now.share);
        // The share is set even when the gauge is hidden, so turning the menu item back on shows
        // the current value.
        prog_->setVisible(gauge);
    } else if (now.kind == CrawlActivity::Kind::Analysed) {
        // Reset to zero so that the next analysis starts from an empty gauge.
        prog_->setValue(0);
        prog_->hide();
    }
}

void CrawlStatusBar::addressNote(const AddressNote& note) { subStatus_[kNotePanel]->setText(q(addressNoteText(note))); }

void CrawlStatusBar::countChanged(CountedList list, std::size_t count) {
    const auto panel = static_cast<std::size_t>(list);
    // Stored as well as shown, so runCountText can report it after the panel row is hidden.
    countTexts_[panel] = countText(list, count);
    subStatus_[panel]->setText(q(countTexts_[panel]));
}

void CrawlStatusBar::progress(const CrawlProgress& p) {
    const auto texts = progressTexts(p);
    // progressTexts returns what is done first and what is left second, the reverse of the label
    // order, so index 1 goes to the left label.
    stat2_[0]->setText(q(texts[1]));
    stat2_[1]->setText(q(texts[0]));
}

void CrawlStatusBar::folderProgress(const std::string& text, std::size_t position, std::size_t total) {
    stat_->setText(q(text));
    // The percentage of total reached: 30 of 120 gives 25. A total of zero shows 0 instead of
    // dividing by zero.
    prog_->setValue(total ? static_cast<int>(position * 100 / total) : 0);
    prog_->setVisible(true);
}

void CrawlStatusBar::folderProgressHidden() { prog_->hide(); }

void CrawlStatusBar::runPreparing() {
    // Cleared so runCountText returns empty strings until this run reports counts.
    countTexts_ = {};
    subStatusBar_->show();
    stat2_[0]->clear();
    stat2_[1]->clear();
}

void CrawlStatusBar::runFinished(const RunSummary& summary) { showIdle(summary.counts); }

void CrawlStatusBar::showIdle(const ListCounts& counts) {
    prog_->hide();
    subStatusBar_->hide();
    // The counts during the run name the rows before each new one; the end
    // shows the lists as they are.
    takeCounts(counts);
}

}  // namespace corvane
