#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QSize>
#include <QString>
#include <utility>

namespace virelo {

// Single lines of text in one font, each measured and cut to a width once: the rows of a long list
// repeat the same few short texts, and shaping a text costs more than drawing it.
class TextMeasures {
public:
    explicit TextMeasures(const QFont& font);

    const QFont& font() const { return font_; }
    // A different font forgets what was measured.
    void setFont(const QFont& font);

    QSize size(const QString& text);
    // Cut at the end to fit the width, as QFontMetrics::elidedText does.
    QString elided(const QString& text, int width);

private:
    QFont font_;
    QFontMetrics metrics_;
    QHash<QString, QSize> sizes_;
    QHash<std::pair<QString, int>, QString> elided_;
};

} // namespace virelo
