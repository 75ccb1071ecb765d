#include "Virelo/ui/TextMeasures.h"

namespace virelo {

TextMeasures::TextMeasures(const QFont& font) : font_(font), metrics_(font) {}

void TextMeasures::setFont(const QFont& font) {
    if (font == font_)
        return;
    font_ = font;
    metrics_ = QFontMetrics(font);
    sizes_.clear();
    elided_.clear();
}

QSize TextMeasures::size(const QString& text) {
    auto found = sizes_.constFind(text);
    if (found != sizes_.constEnd())
        return *found;
    return *sizes_.insert(text, metrics_.size(Qt::TextSingleLine, text));
}

QString TextMeasures::elided(const QString& text, int width) {
    const std::pair<QString, int> key(text, width);
    auto found = elided_.constFind(key);
    if (found != elided_.constEnd())
        return *found;
    return *elided_.insert(key, metrics_.elidedText(text, Qt::ElideRight, width));
}

} // namespace virelo
