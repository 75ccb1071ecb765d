#include "Virelo/shortcuts/widgets/ShortcutRecorderView.h"

#include "Virelo/shortcuts/widgets/RecordingKeyView.h"
#include "Virelo/ui/Style.h"
#include "Virelo/ui/SymbolIcons.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace virelo {

namespace {
QFont monospacedBodyFont() {
    QFont body = style::font(FontRole::body);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (body.pointSizeF() > 0)
        mono.setPointSizeF(body.pointSizeF());
    else if (body.pixelSize() > 0)
        mono.setPixelSize(body.pixelSize());
    return mono;
}

// A wrapping label that still asks for one line's width, so it wraps only when the space runs out.
class MessageLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        const int width = fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 2 * margin() + 1;
        return {width, heightForWidth(width)};
    }
};
} // namespace

ShortcutRecorderView::ShortcutRecorderView(Getter combo, Setter setCombo, Validator validate, QWidget* parent,
                                           KeyPositions* keyPositions)
    : QWidget(parent), combo_(std::move(combo)), setCombo_(std::move(setCombo)),
      validate_(std::move(validate)), keyPositions_(keyPositions), recordButton_(new QPushButton(this)),
      clearButton_(new QToolButton(this)), messageLabel_(new MessageLabel(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    column->addLayout(row);
    column->addWidget(messageLabel_, 0, Qt::AlignLeft);

    recordButton_->setObjectName(QStringLiteral("recordButton"));
    // A click must not take the focus from the key view while recording.
    recordButton_->setFocusPolicy(Qt::TabFocus);
    recordButton_->installEventFilter(this);
    connect(recordButton_, &QPushButton::clicked, this, &ShortcutRecorderView::startRecording);
    row->addWidget(recordButton_, 0, Qt::AlignVCenter);

    clearButton_->setObjectName(QStringLiteral("clearButton"));
    clearButton_->setAutoRaise(true);
    clearButton_->setFocusPolicy(Qt::TabFocus);
    clearButton_->setIcon(
        tintedSymbolIcon(u"xmark.circle.fill", style::secondary(), clearButton_->iconSize()));
    clearButton_->setToolTip(tr("Clear"));
    style::setSecondary(*clearButton_);
    connect(clearButton_, &QToolButton::clicked, this, &ShortcutRecorderView::clear);
    row->addWidget(clearButton_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    messageLabel_->setObjectName(QStringLiteral("validationMessage"));
    messageLabel_->setFont(style::font(FontRole::caption));
    // A refusal names a layout as the user typed it.
    messageLabel_->setTextFormat(Qt::PlainText);
    // A refusal naming a long layout wraps rather than widening the pane past its window.
    messageLabel_->setWordWrap(true);
    style::setSecondary(*messageLabel_);

    refresh();
}

void ShortcutRecorderView::startRecording() {
    validationMessage_.reset();
    setRecording(true);
}

void ShortcutRecorderView::clear() {
    if (setCombo_)
        setCombo_(std::nullopt);
    validationMessage_.reset();
    refresh();
}

void ShortcutRecorderView::handleCapture(const KeyCombo& combo) {
    if (!combo.includesControl()) {
        validationMessage_ = controlRequiredMessage;
        refresh();
        return;
    }
    if (validate_) {
        if (auto message = validate_(combo)) {
            validationMessage_ = std::move(message);
            refresh();
            return;
        }
    }
    validationMessage_.reset();
    isRecording_ = false;
    if (setCombo_)
        setCombo_(combo);
    setRecording(false);
}

void ShortcutRecorderView::cancelRecording() {
    setRecording(false);
}

void ShortcutRecorderView::setRecording(bool recording) {
    isRecording_ = recording;
    if (recording && !keyView_) {
        keyView_ = new RecordingKeyView(this, keyPositions_);
        keyView_->onCapture = [this](const KeyCombo& combo) { handleCapture(combo); };
        keyView_->onCancel = [this] { cancelRecording(); };
        placeKeyView();
        keyView_->show();
    } else if (recording) {
        keyView_->setFocus(Qt::OtherFocusReason);
    } else if (keyView_) {
        // The key view may be inside its own key handler; it goes once that returns.
        keyView_->hide();
        keyView_->onCapture = nullptr;
        keyView_->onCancel = nullptr;
        keyView_->deleteLater();
        keyView_.clear();
    }
    refresh();
}

void ShortcutRecorderView::refresh() {
    auto combo = combo_ ? combo_() : std::nullopt;
    recordButton_->setPalette(QPalette());
    if (isRecording_) {
        recordButton_->setText(QStringLiteral("Press shortcut…"));
        recordButton_->setFont(style::font(FontRole::body));
        style::setTint(*recordButton_, style::orange());
    } else if (!combo) {
        recordButton_->setText(QStringLiteral("Click to set"));
        recordButton_->setFont(style::font(FontRole::body));
        style::setSecondary(*recordButton_);
    } else {
        recordButton_->setText(QString::fromStdString(combo->displayString()));
        recordButton_->setFont(monospacedBodyFont());
    }
    clearButton_->setVisible(combo.has_value());
    messageLabel_->setText(QString::fromStdString(validationMessage_.value_or("")));
    messageLabel_->setVisible(validationMessage_.has_value());
}

bool ShortcutRecorderView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == recordButton_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeKeyView();
    return QWidget::eventFilter(watched, event);
}

void ShortcutRecorderView::placeKeyView() {
    if (!keyView_)
        return;
    // Behind the record button, on its frame.
    keyView_->setGeometry(recordButton_->geometry());
    keyView_->stackUnder(recordButton_);
}

} // namespace virelo
