#include "Virelo/settings/SettingsText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPixmap>
#include <utility>

namespace virelo::settingsText {

QLabel* label(const QString& text, FontRole role, QFont::Weight weight, Tone tone, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setFont(style::font(role, weight));
    result->setWordWrap(true);
    result->setTextFormat(Qt::PlainText);
    if (tone == Tone::secondary)
        style::setSecondary(*result);
    return result;
}

QLabel* errorLine(QWidget* parent) {
    QLabel* line = label(QString(), FontRole::caption, QFont::Normal, Tone::primary, parent);
    line->setObjectName(QStringLiteral("errorMessage"));
    style::setTint(*line, style::red());
    line->hide();
    return line;
}

void setErrorText(QLabel& line, const std::optional<QString>& text) {
    QString shown = text.value_or(QString());
    shown.replace(QLatin1Char('/'), QStringLiteral("/\u200B")); // a zero-width break after each slash
    line.setText(shown);
    line.setVisible(text.has_value());
}

QLabel* singleLine(const QString& text, FontRole role, QFont::Weight weight, Tone tone, QWidget* parent) {
    QLabel* result = label(text, role, weight, tone, parent);
    result->setWordWrap(false);
    return result;
}

QLabel* monospacedCaption(const QString& text, bool selectable, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(style::font(FontRole::caption).pointSizeF());
    result->setFont(font);
    result->setTextFormat(Qt::PlainText);
    result->setWordWrap(true);
    style::setSecondary(*result);
    if (selectable)
        result->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return result;
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent), fullText_(text) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize ElidedLabel::minimumSizeHint() const {
    return {0, fontMetrics().height()};
}

QSize ElidedLabel::sizeHint() const {
    return {fontMetrics().horizontalAdvance(fullText_), fontMetrics().height()};
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == fullText_)
        return;
    fullText_ = text;
    updateGeometry();
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    // Until it is laid out the label holds the whole text.
    const QString shown = testAttribute(Qt::WA_Resized) || isVisible()
                              ? fontMetrics().elidedText(fullText_, Qt::ElideRight, contentsRect().width())
                              : fullText_;
    setText(shown);
    setToolTip(shown == fullText_ ? QString() : plainToolTip(fullText_));
}

ElidedTextItem::ElidedTextItem(const QFont& font) : font_(font), metrics_(font) {}

void ElidedTextItem::setFullText(const QString& text) {
    if (text == fullText_)
        return;
    fullText_ = text;
    fullWidth_.reset();
    elide();
    invalidate();
}

void ElidedTextItem::setFont(const QFont& font) {
    font_ = font;
    metrics_ = QFontMetrics(font);
    fullWidth_.reset();
    elide();
    invalidate();
}

void ElidedTextItem::setHidden(bool hidden) {
    hidden_ = hidden;
    invalidate();
}

// Hidden, it measures nothing, as a hidden widget's item does.
QSize ElidedTextItem::sizeHint() const {
    return hidden_ ? QSize(0, 0) : QSize(0, metrics_.height());
}

QSize ElidedTextItem::maximumSize() const {
    return hidden_ ? QSize(0, 0) : QSize(QLAYOUTSIZE_MAX, metrics_.height());
}

void ElidedTextItem::setGeometry(const QRect& rect) {
    const int height = std::min(rect.height(), metrics_.height());
    const QRect previous = std::exchange(
        geometry_, QRect(rect.x(), rect.y() + (rect.height() - height) / 2, rect.width(), height));
    if (laidOut_ && previous.width() == geometry_.width())
        return;
    laidOut_ = true;
    elide();
}

void ElidedTextItem::elide() {
    if (laidOut_ && !fullWidth_)
        fullWidth_ = QFontMetricsF(font_).horizontalAdvance(fullText_);
    // A text that fits is shown whole without asking for its cut form, as elidedText would show it.
    const bool fits = !laidOut_ || *fullWidth_ <= geometry_.width();
    shownText_ = fits ? fullText_ : metrics_.elidedText(fullText_, Qt::ElideRight, geometry_.width());
    toolTip_ = shownText_ == fullText_ ? QString() : plainToolTip(fullText_);
}

QString plainToolTip(const QString& text) {
    return text.isEmpty() ? QString() : QStringLiteral("<span>%1</span>").arg(text.toHtmlEscaped());
}

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void discard(QWidget* widget) {
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void relayout(QWidget* widget) {
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        w->updateGeometry();
}

QVBoxLayout* column(int spacing, QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QHBoxLayout* row(int spacing, QWidget* owner) {
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace virelo::settingsText
