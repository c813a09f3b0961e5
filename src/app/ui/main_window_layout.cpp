#include <QCheckBox>
#include <QFontDatabase>
#include <QToolBar>
#include <QSplitter>
#include <algorithm>
#include <array>
#include <utility>

#include "app/ui/main_window.h"
#include "app/ui/result_tabs.h"
#include "platform/ui/pane_width.h"
#include "views/ui/error_list_view.h"
#include "views/ui/external_link_list_view.h"
#include "views/ui/folder_pane.h"
#include "views/ui/redirect_list_view.h"

// The window's own choices: the tool bar's captions, the folder pane's font,
// the file list's view, the widths of the folder tree and of the folder pane,
// and the link lists' automatic link-from panels.
namespace corvane {

namespace {

// Shares of a first start: the tabs keep the larger part.
constexpr int kFolderPaneShare = 45;  // percent of the centre
constexpr int kTreeShare = 45;        // percent of the folder pane

std::array<std::pair<LinkedListView*, bool Settings::*>, 3> autoBoxes(const ResultTabs& tabs) {
    return {{{tabs.externalLinkList(), &Settings::linkFromAutoExternal},
             {tabs.errorList(), &Settings::linkFromAutoErrors},
             {tabs.redirectList(), &Settings::linkFromAutoRedirects}}};
}

}  // namespace

// The tool bar's caption styles in the order of the setting's values.
constexpr std::array<Qt::ToolButtonStyle, 4> kButtonStyles = {Qt::ToolButtonTextUnderIcon, Qt::ToolButtonTextBesideIcon,
                                                              Qt::ToolButtonIconOnly, Qt::ToolButtonTextOnly};

void MainWindow::applyWindowLayout() {
    const Settings& s = control_->settings;
    if (s.customize >= 0 && s.customize < int(kButtonStyles.size()))
        mainBar_->setToolButtonStyle(kButtonStyles[std::size_t(s.customize)]);
    // A font this desktop does not have leaves the lists in the system font.
    const QString family = QString::fromStdString(s.fontName);
    if (QFontDatabase::hasFamily(family)) folderPane_->setFontFamily(family);
    appliedFontFamily_ = folderPane_->fontFamily();
    folderPane_->setViewMode(static_cast<FolderPane::ViewMode>(std::clamp(s.fileView, 1, 3)));
    const int centre = centreSplit_->width() > 1 ? centreSplit_->width() : width();
    const int pane = s.folderPaneWidth > 0 ? s.folderPaneWidth : centre * kFolderPaneShare / 100;
    setFirstPaneWidth(centreSplit_, pane);
    folderPane_->setTreeWidth(s.treeWidth > 0 ? s.treeWidth : pane * kTreeShare / 100);
    for (const auto& [view, field] : autoBoxes(*tabs_)) view->autoBox()->setChecked(s.*field);
}

void MainWindow::storeWindowLayout() {
    Settings& s = control_->settings;
    const auto style = std::find(kButtonStyles.begin(), kButtonStyles.end(), mainBar_->toolButtonStyle());
    if (style != kButtonStyles.end()) s.customize = int(style - kButtonStyles.begin());
    if (folderPane_->fontFamily() != appliedFontFamily_) s.fontName = folderPane_->fontFamily().toStdString();
    s.fileView = static_cast<int>(folderPane_->viewMode());
    s.folderPaneWidth = centreSplit_->sizes().value(0);
    // A closed tree keeps the width it had.
    if (folderPane_->treeVisible()) s.treeWidth = folderPane_->treeWidth();
    for (const auto& [view, field] : autoBoxes(*tabs_)) s.*field = view->autoBox()->isChecked();
}

}  // namespace corvane
