#include "Virelo/shell/SettingsWindowController.h"

#include "Virelo/data/AppDataResetCoordinator.h"
#include "Virelo/services/Services.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWidget>

namespace virelo {

SettingsWindowController::SettingsWindowController(EventLoop& loop, ApplicationActivation& activation,
                                                   UserDefaults& userDefaults, AppSupportPaths dataPaths)
    : loop_(loop), activation_(activation), userDefaults_(userDefaults), dataPaths_(std::move(dataPaths)),
      window_(std::make_unique<QWidget>()) {
    window_->setObjectName("settingsWindow");
    window_->setWindowTitle("Virelo Settings");
    window_->resize(width, height);
    window_->setMinimumSize(minimumWidth, minimumHeight);
    // Closing hides the window; the same one is shown next time.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->installEventFilter(this);
    // Linux's form of the close-window command.
    auto* closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window_.get());
    connect(closeShortcut, &QShortcut::activated, window_.get(), &QWidget::close);
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    rootView_ = new SettingsRootView(loop_, {}, selectedPane_, pendingBetaResetNotice_, std::nullopt, {});
    layout->addWidget(rootView_);
}

SettingsWindowController::~SettingsWindowController() {
    window_->removeEventFilter(this);
}

void SettingsWindowController::configure(SettingsRootView::Dependencies dependencies,
                                         SettingsPlatform platform) {
    dependencies_ = std::move(dependencies);
    platform_ = std::move(platform);
    debugInstrumentation_ = DebugInstrumentation{};
    refreshRootView();
}

void SettingsWindowController::refreshRootView() {
    if (!rootView_ || !window_->layout())
        return;
    SettingsRootView* old = rootView_;
    auto* replacement = new SettingsRootView(loop_, dependencies_, old->selectedPane(),
                                             pendingBetaResetNotice_, debugInstrumentation_, platform_);
    replacement->setTroubleshootingExpanded(old->isTroubleshootingExpanded());
    delete window_->layout()->replaceWidget(old, replacement);
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    rootView_ = replacement;
    if (window_->isVisible())
        replacement->show();
}

void SettingsWindowController::show(SettingsPane pane) {
    selectedPane_ = pane;
    if (!pendingBetaResetNotice_) {
        AppDataResetCoordinator reset(dataPaths_, userDefaults_, Services::dataResetVersion);
        pendingBetaResetNotice_ = reset.consumeResetNotice();
    }
    refreshRootView();
    activation_.setActivationPolicy(ActivationPolicy::regular);
    // A minimized window comes back as it was before, maximized or not.
    if (window_->windowState() & Qt::WindowMinimized)
        window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    // Centred on every show, also when it was open already.
    if (QScreen* screen = window_->screen()) {
        QRect frame = window_->frameGeometry();
        frame.moveCenter(availableArea(*screen).center());
        window_->move(frame.topLeft());
    }
    window_->raise();
    // On X11 this asks the window manager through _NET_ACTIVE_WINDOW.
    window_->activateWindow();
}

QRect SettingsWindowController::availableArea(const QScreen& screen) const {
    if (platform_.screens) {
        const QPoint centre = screen.geometry().center();
        for (const ScreenDescription& description : platform_.screens->screens()) {
            const QRectF frame(description.frame.x, description.frame.y, description.frame.width,
                               description.frame.height);
            if (frame.contains(centre)) {
                const Rect& visible = description.visibleFrame;
                return QRectF(visible.x, visible.y, visible.width, visible.height).toRect();
            }
        }
    }
    return screen.availableGeometry();
}

bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::Close)
        activation_.setActivationPolicy(ActivationPolicy::accessory);
    return QObject::eventFilter(watched, event);
}

} // namespace virelo
