#include "Virelo/settings/SettingsRootView.h"

#include "Virelo/services/LaunchAtLoginService.h"
#include "Virelo/settings/AutomationSettingsView.h"
#include "Virelo/settings/ExclusionListView.h"
#include "Virelo/settings/PermissionStatusView.h"
#include "Virelo/settings/ProfileSettingsView.h"
#include "Virelo/settings/RestoreBehaviorSettingsCard.h"
#include "Virelo/settings/RestoreDebugView.h"
#include "Virelo/settings/SettingsText.h"
#include "Virelo/settings/WindowListView.h"
#include "Virelo/shortcuts/widgets/ShortcutSettingsView.h"
#include "Virelo/ui/Badge.h"
#include "Virelo/ui/Card.h"
#include "Virelo/ui/SymbolIcons.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QSplitter>

namespace virelo {

using namespace settingsText;

namespace {

// A strip filled with the accent colour at a given opacity, holding a padded row that starts with a
// secondary symbol; the caller adds the rest.
class TintedBand : public QWidget {
public:
    TintedBand(qreal opacity, QStringView symbol) : opacity_(opacity), line_(row(8, this)) {
        line_->setContentsMargins(16, 8, 16, 8);
        auto* icon = new QLabel;
        icon->setPixmap(tintedSymbolIcon(symbol, style::secondary()).pixmap(16, 16));
        line_->addWidget(icon);
    }
    QHBoxLayout* line() const { return line_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QColor fill = style::accent();
        fill.setAlphaF(float(opacity_));
        QPainter(this).fillRect(rect(), fill);
    }

private:
    qreal opacity_;
    QHBoxLayout* line_;
};

// The sidebar's background, a shade off the window's.
class SidebarBackground : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), palette().color(QPalette::Window).darker(104));
    }
};

// One pane in the sidebar: symbol, title and, when selected, a rounded accent background. The whole
// row is the hit area.
class SidebarRow : public QAbstractButton {
public:
    explicit SidebarRow(SettingsPane pane) {
        setObjectName(QStringLiteral("sidebarRow_") + qs(rawValue(pane)));
        setText(qs(title(pane)));
        setIcon(symbolIcon(qs(systemImage(pane))));
        setCheckable(true);
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        setFont(style::font(FontRole::body));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override { return {180, fontMetrics().height() + 16}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isChecked()) {
            QColor fill = style::accent();
            fill.setAlphaF(0.18f);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 10, 10);
            painter.fillPath(path, fill);
        }
        const int symbolX = 10;
        const QRect symbol(symbolX, (height() - 16) / 2, 16, 16);
        icon().paint(&painter, symbol, Qt::AlignCenter);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        const QRect textArea(symbol.right() + 1 + 10, 0, width() - symbol.right() - 21, height());
        painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textArea.width()));
    }
};

// The header of the Troubleshooting card: chevron, title and a spacer, all clickable.
class DisclosureHeader : public QAbstractButton {
public:
    explicit DisclosureHeader(const QString& text) {
        setText(text);
        setFont(style::font(FontRole::headline));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }
    void setExpanded(bool expanded) {
        symbolName_ = expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
        setProperty("symbol", symbolName_);
        update();
    }
    const QString& symbolName() const { return symbolName_; }
    QSize sizeHint() const override { return {200, fontMetrics().height() + 4}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect chevron(0, (height() - 12) / 2, 12, 12);
        tintedSymbolIcon(symbolName_, style::secondary(), {12, 12}).paint(&painter, chevron);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(QRect(chevron.right() + 1 + 12, 0, width(), height()),
                         Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    QString symbolName_ = QStringLiteral("chevron.right");
};

class NoWindows final : public WindowListProviding {
public:
    std::vector<WindowInfo> currentWindows() const override { return {}; }
};

} // namespace

SettingsRootView::SettingsRootView(EventLoop& loop, Dependencies dependencies, SettingsPane selectedPane,
                                   bool showBetaResetNotice,
                                   std::optional<DebugInstrumentation> debugInstrumentation,
                                   SettingsPlatform platform, QWidget* parent)
    : QWidget(parent), loop_(loop), dependencies_(std::move(dependencies)),
      debugInstrumentation_(debugInstrumentation), platform_(std::move(platform)),
      emptyWindowList_(std::make_unique<NoWindows>()), showBetaResetNotice_(showBetaResetNotice),
      selectedPane_(selectedPane) {
    setObjectName("settingsRootView");
    if (dependencies_.permissionStatusViewModel) {
        permissionStatusViewModel_ = dependencies_.permissionStatusViewModel;
    } else {
        ownPermissionStatusViewModel_ = std::make_unique<PermissionStatusViewModel>(
            loop_, std::make_shared<AccessibilityPermissionPreviewService>(),
            AccessibilityPermissionState::unknown);
        permissionStatusViewModel_ = ownPermissionStatusViewModel_.get();
    }
    if (dependencies_.restoreDebugStore) {
        restoreDebugStore_ = dependencies_.restoreDebugStore;
    } else {
        ownRestoreDebugStore_ = std::make_unique<RestoreDebugStore>();
        restoreDebugStore_ = ownRestoreDebugStore_.get();
    }

    auto* layout = column(0, this);
    layout->addWidget(headerBanner());
    if (showBetaResetNotice_)
        layout->addWidget(resetNoticeBand());
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName("settingsSplit");
    split->setChildrenCollapsible(false);
    split->setHandleWidth(1);
    split->addWidget(sidebar());
    split->addWidget(detailColumn());
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 600});
    layout->addWidget(split, 1);

    permissionSubscription_ =
        permissionStatusViewModel_->subscribe([this](AccessibilityPermissionState) { permissionChanged(); });
    showPane();
}

// The panes hold references into the models the view may own; they go first.
SettingsRootView::~SettingsRootView() {
    delete paneContent_;
    delete permissionCard_;
}

ProfileStore* SettingsRootView::layoutsPaneProfileStore() const {
    return dependencies_.captureService ? &dependencies_.captureService->profileStore() : nullptr;
}

ProfileStore* SettingsRootView::shortcutsPaneProfileStore() const {
    return dependencies_.profileStore ? dependencies_.profileStore : layoutsPaneProfileStore();
}

QWidget* SettingsRootView::headerBanner() {
    auto* band = new TintedBand(0.12, u"sparkles");
    band->setObjectName("betaBand");
    QHBoxLayout* line = band->line();
    auto* name = singleLine("Virelo Beta", FontRole::caption, QFont::Medium);
    name->setObjectName("betaLabel");
    line->addWidget(name);
    line->addStretch();
    if (platform_.processInfo) {
        const auto version = platform_.processInfo->versionString();
        if (version && !version->empty()) {
            auto* text = singleLine("v" + qs(*version), FontRole::caption, QFont::Normal, Tone::secondary);
            text->setObjectName("versionLabel");
            line->addWidget(text);
        }
    }
    return band;
}

QWidget* SettingsRootView::resetNoticeBand() {
    auto* band = new TintedBand(0.08, u"info.circle.fill");
    band->setObjectName("resetNoticeBand");
    band->line()->addWidget(
        label("Beta data was reset on this launch. Profiles, layouts, and settings start fresh.",
              FontRole::callout),
        1);
    return band;
}

QWidget* SettingsRootView::sidebar() {
    auto* bar = new SidebarBackground;
    bar->setObjectName("sidebar");
    bar->setMinimumWidth(190);
    auto* rows = column(4, bar);
    rows->setContentsMargins(8, 10, 8, 10);
    for (SettingsPane pane : allSettingsPanes) {
        auto* entry = new SidebarRow(pane);
        connect(entry, &QAbstractButton::clicked, this, [this, pane] { selectPane(pane); });
        rows->addWidget(entry);
        sidebarRows_[pane] = entry;
    }
    rows->addStretch();
    return bar;
}

QWidget* SettingsRootView::detailColumn() {
    auto* scroll = new QScrollArea;
    scroll->setObjectName("detailColumn");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName("detailContent");
    detailLayout_ = column(20, content);
    detailLayout_->setContentsMargins(24, 24, 24, 24);

    auto* header = column(6);
    paneTitle_ = label({}, FontRole::largeTitle, QFont::Bold);
    paneTitle_->setObjectName("paneTitle");
    paneSubtitle_ = label({}, FontRole::body, QFont::Normal, Tone::secondary);
    paneSubtitle_->setObjectName("paneSubtitle");
    header->addWidget(paneTitle_);
    header->addWidget(paneSubtitle_);
    detailLayout_->addLayout(header);

    permissionCard_ = new Card(16);
    permissionCard_->setObjectName("permissionCard");
    permissionCard_->setContentsMargins(0, 0, 0, 0);
    auto* cardLayout = column(0, permissionCard_);
    cardLayout->addWidget(
        new PermissionStatusView(*permissionStatusViewModel_, platform_.openAccessibilitySettings));
    detailLayout_->addWidget(permissionCard_);
    permissionCard_->setVisible(permissionStatusViewModel_->state() != AccessibilityPermissionState::granted);
    detailLayout_->addStretch(1);
    scroll->setWidget(content);
    return scroll;
}

void SettingsRootView::selectPane(SettingsPane pane) {
    selectedPane_ = pane;
    showPane();
}

void SettingsRootView::showPane() {
    for (auto [pane, entry] : sidebarRows_)
        entry->setChecked(pane == selectedPane_);
    paneTitle_->setText(qs(title(selectedPane_)));
    paneSubtitle_->setText(qs(subtitle(selectedPane_)));
    discard(paneContent_);
    delete troubleshootingAnimation_;
    environmentCard_ = nullptr;
    troubleshootingToggle_ = nullptr;
    troubleshootingContent_ = nullptr;
    paneContent_ = makePaneContent();
    if (paneContent_) {
        detailLayout_->insertWidget(detailLayout_->count() - 1, paneContent_);
        paneContent_->show();
        relayout(paneContent_);
    }
}

QWidget* SettingsRootView::makePaneContent() {
    const Dependencies& d = dependencies_;
    switch (selectedPane_) {
    case SettingsPane::layouts:
        if (!d.profileListViewModel)
            return nullptr;
        return new ProfileSettingsView(*d.profileListViewModel, d.currentProfileViewModel, d.captureService,
                                       layoutsPaneProfileStore(), d.shortcutManager, false);
    case SettingsPane::automation:
        if (!d.settingsStore || !d.profileStore || !d.profileListViewModel || !platform_.loginItems)
            return nullptr;
        return new AutomationSettingsView(*d.settingsStore, *d.profileStore, *d.profileListViewModel, false,
                                          LaunchAtLoginService(*platform_.loginItems), loop_);
    case SettingsPane::shortcuts:
        if (!d.shortcutManager || !d.profileListViewModel)
            return nullptr;
        return new ShortcutSettingsView(*d.shortcutManager, *d.profileListViewModel,
                                        shortcutsPaneProfileStore(), d.currentProfileViewModel, false,
                                        nullptr, platform_.keyPositions);
    case SettingsPane::apps:
        if (!d.settingsStore)
            return nullptr;
        return new ExclusionListView(*d.settingsStore, platform_.workspace, false);
    case SettingsPane::advanced:
        return advancedPane();
    }
    return nullptr;
}

QWidget* SettingsRootView::advancedPane() {
    auto* pane = new QWidget;
    pane->setObjectName("advancedPane");
    auto* layout = column(20, pane);
    layout->addWidget(
        label("Use these tools when Virelo is not matching the right setup, restore results are "
              "unclear, or Accessibility needs attention.",
              FontRole::body, QFont::Normal, Tone::secondary));
    if (dependencies_.settingsStore)
        layout->addWidget(new RestoreBehaviorSettingsCard(*dependencies_.settingsStore));
    environmentCard_ = environmentCard();
    layout->addWidget(environmentCard_);
    environmentCard_->setVisible(permissionStatusViewModel_->state() ==
                                 AccessibilityPermissionState::granted);
    layout->addWidget(troubleshootingSection());
    return pane;
}

QWidget* SettingsRootView::environmentCard() {
    auto* card = new Card(14);
    card->setObjectName("environmentCard");
    auto* layout = column(10, card);
    layout->addWidget(label("Environment", FontRole::headline));
    auto* badges = row(8);
    for (const char* text : {"Accessibility Granted", "Current Pane Advanced"})
        badges->addWidget(new Badge(text));
    badges->addStretch();
    layout->addLayout(badges);
    layout->addWidget(
        label("Diagnostics stay out of the primary settings flow, but remain available here without "
              "leaving the window.",
              FontRole::caption, QFont::Normal, Tone::secondary));
    // Shown or hidden once it is in the pane: shown while parentless it would become a window.
    return card;
}

QWidget* SettingsRootView::troubleshootingSection() {
    auto* card = new Card(14);
    card->setObjectName("troubleshootingCard");
    auto* layout = column(0, card);
    auto* header = new DisclosureHeader("Troubleshooting");
    header->setObjectName("troubleshootingToggle");
    connect(header, &QAbstractButton::clicked, this, [this] { toggleTroubleshooting(); });
    troubleshootingToggle_ = header;
    layout->addWidget(header);
    troubleshootingContent_ = new QWidget;
    troubleshootingContent_->setObjectName("troubleshootingContent");
    layout->addWidget(troubleshootingContent_);
    updateTroubleshooting();
    return card;
}

void SettingsRootView::toggleTroubleshooting() {
    isTroubleshootingExpanded_ = !isTroubleshootingExpanded_;
    if (!troubleshootingToggle_)
        return;
    const int from = troubleshootingAnimation_ ? troubleshootingContent_->height() : -1;
    delete troubleshootingAnimation_;
    if (isTroubleshootingExpanded_) {
        // Already drawn while a collapse was running: open from where it stands.
        if (from < 0 || troubleshootingContent_->isHidden())
            updateTroubleshooting();
    } else {
        static_cast<DisclosureHeader*>(troubleshootingToggle_)->setExpanded(false);
    }
    QWidget* content = troubleshootingContent_;
    // A card that was closed has no width of its own yet; it gets the card's.
    const int width = content->parentWidget()->contentsRect().width();
    const int full = content->layout() ? content->layout()->totalHeightForWidth(width) : 0;
    auto* animation = new QPropertyAnimation(content, "maximumHeight", this);
    animation->setDuration(180);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from >= 0 ? from : (isTroubleshootingExpanded_ ? 0 : content->height()));
    animation->setEndValue(isTroubleshootingExpanded_ ? std::max(full, 0) : 0);
    connect(animation, &QPropertyAnimation::finished, this, [this, content] {
        content->setMaximumHeight(QWIDGETSIZE_MAX);
        if (!isTroubleshootingExpanded_)
            updateTroubleshooting();
    });
    troubleshootingAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SettingsRootView::setTroubleshootingExpanded(bool expanded) {
    delete troubleshootingAnimation_;
    isTroubleshootingExpanded_ = expanded;
    if (troubleshootingToggle_) {
        troubleshootingContent_->setMaximumHeight(QWIDGETSIZE_MAX);
        updateTroubleshooting();
    }
}

void SettingsRootView::updateTroubleshooting() {
    static_cast<DisclosureHeader*>(troubleshootingToggle_)->setExpanded(isTroubleshootingExpanded_);
    // Built on each expansion, so the window list is read again as the card opens.
    for (QWidget* child : troubleshootingContent_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        discard(child);
    delete troubleshootingContent_->layout();
    if (!isTroubleshootingExpanded_) {
        troubleshootingContent_->hide();
        return;
    }
    auto* layout = column(16, troubleshootingContent_);
    layout->setContentsMargins(0, 14, 0, 0);
    layout->addWidget(new RestoreDebugView(*restoreDebugStore_, *permissionStatusViewModel_,
                                           platform_.processInfo, platform_.openAccessibilitySettings));
    layout->addWidget(new WindowListView(
        platform_.windowListProvider ? *platform_.windowListProvider : *emptyWindowList_, true));
    troubleshootingContent_->show();
    relayout(troubleshootingContent_);
}

void SettingsRootView::permissionChanged() {
    const bool granted = permissionStatusViewModel_->state() == AccessibilityPermissionState::granted;
    permissionCard_->setVisible(!granted);
    if (environmentCard_)
        environmentCard_->setVisible(granted);
}

} // namespace virelo
