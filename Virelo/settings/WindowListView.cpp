#include "Virelo/settings/WindowListView.h"

#include "Virelo/settings/SettingsText.h"

#include <QPushButton>

namespace virelo {

using namespace settingsText;

WindowListView::WindowListView(const WindowListProviding& windowListProvider, bool showsHeader,
                               QWidget* parent)
    : QWidget(parent), windowListProvider_(windowListProvider) {
    setObjectName("windowListView");
    layout_ = column(12, this);
    auto* header = row(6);
    if (showsHeader) {
        auto* title = label("Current Windows", FontRole::title3, QFont::DemiBold);
        title->setObjectName("windowListTitle");
        header->addWidget(title);
    }
    header->addStretch();
    auto* refreshButton = new QPushButton("Refresh");
    refreshButton->setObjectName("refreshButton");
    connect(refreshButton, &QPushButton::clicked, this, [this] { refresh(); });
    header->addWidget(refreshButton);
    layout_->addLayout(header);
    redraw();
}

void WindowListView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void WindowListView::refresh() {
    windows_ = windowListProvider_.currentWindows();
    redraw();
}

void WindowListView::redraw() {
    discard(list_);
    list_ = new QWidget;
    list_->setObjectName("windowList");
    auto* rows = column(4, list_);
    if (windows_.empty()) {
        auto* empty = label("No windows found.", FontRole::body, QFont::Normal, Tone::secondary);
        empty->setObjectName("noWindowsLabel");
        rows->addWidget(empty);
    }
    for (const WindowInfo& window : windows_) {
        auto* entry = new QWidget;
        entry->setObjectName("windowRow");
        // The identifier is what the Apps pane excludes by; nowhere else does a user see it.
        if (window.bundleIdentifier)
            entry->setToolTip(plainToolTip(qs(*window.bundleIdentifier)));
        auto* line = row(6, entry);
        line->setContentsMargins(0, 4, 0, 4);
        auto* names = column(2);
        auto* app = label(qs(window.appName), FontRole::headline);
        app->setObjectName("windowAppName");
        names->addWidget(app);
        if (!window.title.empty()) {
            auto* title = new ElidedLabel(qs(window.title));
            title->setFont(style::font(FontRole::subheadline));
            style::setSecondary(*title);
            title->setObjectName("windowTitle");
            names->addWidget(title);
        }
        line->addLayout(names, 1);
        auto* frame = monospacedCaption(qs(window.frameDescription()), false);
        frame->setObjectName("windowFrame");
        frame->setWordWrap(false);
        line->addWidget(frame, 0, Qt::AlignRight | Qt::AlignVCenter);
        rows->addWidget(entry);
    }
    layout_->addWidget(list_);
    list_->show();
    relayout(list_);
}

} // namespace virelo
