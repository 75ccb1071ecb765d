#pragma once

#include "Virelo/engine/PermissionStatusViewModel.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLabel;

namespace virelo {

// The two actions while access is missing, in a row: "Open Accessibility Settings", the default
// button, and "Recheck Permission".
QHBoxLayout* permissionActions(std::function<void()> open, std::function<void()> recheck);

// The card explaining Accessibility access: the model's headline and sentence and, while access is
// missing, the steps and the two buttons. It refreshes the model each time it is shown; its host
// gives it its background and corners.
class PermissionStatusView : public QWidget {
    Q_OBJECT
public:
    // The model must outlive the view. openAccessibilitySettings may be empty (the button does nothing).
    PermissionStatusView(PermissionStatusViewModel& viewModel,
                         std::function<void()> openAccessibilitySettings, QWidget* parent = nullptr);

    void openAccessibilitySettings();
    void recheckAction();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();

    PermissionStatusViewModel& viewModel_;
    std::function<void()> openAccessibilitySettings_;
    QLabel* title_;
    QLabel* detail_;
    QWidget* steps_;
    QWidget* buttons_;
    Subscription subscription_;
};

} // namespace virelo
