#include "Virelo/settings/PermissionStatusView.h"

#include "Virelo/settings/ProminentButton.h"
#include "Virelo/settings/SettingsText.h"

#include <QPushButton>

namespace virelo {

using namespace settingsText;

QHBoxLayout* permissionActions(std::function<void()> open, std::function<void()> recheck) {
    auto* buttons = row(12);
    auto* openButton = new QPushButton("Open Accessibility Settings");
    openButton->setObjectName("openAccessibilitySettingsButton");
    openButton->setAutoDefault(false);
    makeProminent(*openButton);
    auto* recheckButton = new QPushButton("Recheck Permission");
    recheckButton->setObjectName("recheckPermissionButton");
    recheckButton->setAutoDefault(false);
    QObject::connect(openButton, &QPushButton::clicked, openButton, std::move(open));
    QObject::connect(recheckButton, &QPushButton::clicked, recheckButton, std::move(recheck));
    buttons->addWidget(openButton);
    buttons->addWidget(recheckButton);
    buttons->addStretch();
    return buttons;
}

PermissionStatusView::PermissionStatusView(PermissionStatusViewModel& viewModel,
                                           std::function<void()> openAccessibilitySettings, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel),
      openAccessibilitySettings_(std::move(openAccessibilitySettings)) {
    setObjectName("permissionStatusView");
    auto* layout = column(16, this);
    layout->setContentsMargins(20, 20, 20, 20);

    title_ = label({}, FontRole::title3, QFont::DemiBold);
    title_->setObjectName("permissionTitle");
    detail_ = label({}, FontRole::body, QFont::Normal, Tone::secondary);
    detail_->setObjectName("permissionDetail");
    layout->addWidget(title_);
    layout->addWidget(detail_);

    steps_ = new QWidget;
    steps_->setObjectName("permissionSteps");
    auto* steps = column(8, steps_);
    steps->addWidget(label("Accessibility", FontRole::headline));
    for (const char* step : {"1. Open System Settings.", "2. Go to Privacy & Security > Accessibility.",
                             "3. Enable Virelo, then return here."})
        steps->addWidget(label(step, FontRole::subheadline));
    layout->addWidget(steps_);

    buttons_ = new QWidget;
    buttons_->setLayout(
        permissionActions([this] { this->openAccessibilitySettings(); }, [this] { recheckAction(); }));
    layout->addWidget(buttons_);

    subscription_ = viewModel_.subscribe([this](AccessibilityPermissionState) { redraw(); });
    redraw();
}

void PermissionStatusView::openAccessibilitySettings() {
    if (openAccessibilitySettings_)
        openAccessibilitySettings_();
}

void PermissionStatusView::recheckAction() {
    viewModel_.recheck();
}

void PermissionStatusView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    viewModel_.refresh();
}

void PermissionStatusView::redraw() {
    title_->setText(qs(viewModel_.title()));
    detail_->setText(qs(viewModel_.detail()));
    const bool missing = viewModel_.state() != AccessibilityPermissionState::granted;
    steps_->setVisible(missing);
    buttons_->setVisible(missing);
}

} // namespace virelo
