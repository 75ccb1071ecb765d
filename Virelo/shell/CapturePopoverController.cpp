#include "Virelo/shell/CapturePopoverController.h"

#include "Virelo/data/CurrentProfileViewModel.h"
#include "Virelo/data/ProfileListViewModel.h"
#include "Virelo/data/ProfileStore.h"
#include "Virelo/engine/SaveFailureText.h"
#include "Virelo/shell/SaveLayoutPopoverView.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace virelo {

namespace {

// The form never gets cut: it grows the popover past its usual height when it needs to, as its
// wrapped lines ask at its fixed width.
void fitToForm(QWidget& popover, const QWidget& form) {
    const int formHeight =
        form.hasHeightForWidth() ? form.heightForWidth(form.width()) : form.sizeHint().height();
    popover.setFixedSize(CapturePopoverController::popoverSize.width(),
                         std::max(CapturePopoverController::popoverSize.height(), formHeight));
}

} // namespace

void CapturePopoverController::DeleteLater::operator()(QWidget* widget) const {
    widget->hide();
    widget->deleteLater();
}

CapturePopoverController::CapturePopoverController(CaptureService captureService, ProfileStore& profileStore,
                                                   CurrentProfileViewModel& currentProfileViewModel,
                                                   ProfileListViewModel& profileListViewModel)
    : captureService_(std::move(captureService)), profileStore_(profileStore),
      currentProfileViewModel_(currentProfileViewModel), profileListViewModel_(profileListViewModel) {}

CapturePopoverController::~CapturePopoverController() = default;

void CapturePopoverController::toggleSavePopover(const QRect& anchor) {
    if (popover_ && popover_->isVisible()) {
        closePopover();
        return;
    }
    // Without a profile the form still opens and says why: a silent click would look like a dead
    // menu item. Each save then tries again.
    std::string resolveFailure;
    const std::optional<Uuid> profileID = resolveProfile(&resolveFailure);

    QStringList existingNames;
    try {
        if (profileID)
            for (const SavedLayout& layout : profileStore_.layouts(*profileID))
                existingNames.push_back(QString::fromStdString(layout.name));
    } catch (const std::exception&) {
        existingNames.clear();
    }

    auto* frame = new QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    frame->setFrameShape(QFrame::StyledPanel); // a frameless window needs an edge of its own
    std::unique_ptr<QWidget, DeleteLater> popover(frame);
    popover->setObjectName("saveLayoutPopover");
    popover->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* view = new SaveLayoutPopoverView(
        existingNames,
        [this, profileID](const QString& name) {
            std::string failure;
            const std::optional<Uuid> id = profileID ? profileID : resolveProfile(&failure);
            const std::optional<std::string> saveFailure = id ? saveLayout(name, *id) : failure;
            if (saveFailure)
                showSaveFailure(QString::fromStdString(*saveFailure));
            else
                closePopover();
        },
        [this] { closePopover(); }, popover.get());
    if (!profileID)
        view->setErrorMessage(QString::fromStdString(resolveFailure));
    auto* layout = new QVBoxLayout(popover.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view, 0, Qt::AlignCenter);
    fitToForm(*popover, *view);

    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(anchor.isEmpty() ? cursor : anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    popover->move(popoverPosition(anchor, popover->size(), area, cursor));

    popover_ = std::move(popover);
    popover_->show();
    popover_->activateWindow();
    view->setFocus();
}

std::optional<Uuid> CapturePopoverController::resolveCurrentProfileID() {
    return resolveProfile(nullptr);
}

std::optional<Uuid> CapturePopoverController::resolveProfile(std::string* failure) {
    Uuid id;
    try {
        id = captureService_.resolveCaptureProfileID();
    } catch (const std::exception& error) {
        if (failure)
            *failure = saveFailureText(error);
        return std::nullopt;
    }
    currentProfileViewModel_.refresh();
    profileListViewModel_.reload();
    return id;
}

std::optional<std::string> CapturePopoverController::saveLayout(const QString& name, const Uuid& profileID) {
    try {
        captureService_.captureLayout(name.toStdString(), SavedLayoutKind::appSpecific, profileID);
    } catch (const std::exception& error) {
        return saveFailureText(error);
    }
    profileListViewModel_.reload();
    return std::nullopt;
}

void CapturePopoverController::updateLayout(const QString& name, const Uuid& profileID) {
    saveLayout(name, profileID);
}

void CapturePopoverController::showSaveFailure(const QString& text) {
    if (!popover_)
        return;
    auto* view = popover_->findChild<SaveLayoutPopoverView*>();
    if (!view)
        return;
    view->setErrorMessage(text);
    const QPoint topLeft = popover_->pos();
    const int heightBefore = popover_->height();
    fitToForm(*popover_, *view);
    // A popover above a bottom tray grows upwards, so it keeps touching the tray.
    if (const QScreen* screen = popover_->screen();
        screen && topLeft.y() > screen->availableGeometry().center().y())
        popover_->move(topLeft.x(), topLeft.y() - (popover_->height() - heightBefore));
}

QPoint CapturePopoverController::popoverPosition(const QRect& anchor, const QSize& size,
                                                 const QRect& screenArea, const QPoint& cursor) {
    QPoint position;
    if (anchor.isEmpty()) {
        position = cursor;
    } else {
        const bool trayAtBottom = !screenArea.isEmpty() && anchor.center().y() > screenArea.center().y();
        position.setX(anchor.x() + (anchor.width() - size.width()) / 2);
        position.setY(trayAtBottom ? anchor.top() - size.height() : anchor.bottom() + 1);
    }
    if (screenArea.isEmpty())
        return position;
    position.setX(std::clamp(position.x(), screenArea.left(),
                             std::max(screenArea.left(), screenArea.right() + 1 - size.width())));
    position.setY(std::clamp(position.y(), screenArea.top(),
                             std::max(screenArea.top(), screenArea.bottom() + 1 - size.height())));
    return position;
}

void CapturePopoverController::closePopover() {
    if (popover_)
        popover_->close();
}

} // namespace virelo
