#pragma once

#include "Virelo/ui/TextMeasures.h"

#include <QFont>
#include <QSize>
#include <QString>
#include <functional>
#include <vector>

class QPushButton;
class QStyle;

namespace virelo {

// What the rows of one saved-layouts block measure alike, measured once for all of them: the badge
// texts, and the size of each of the row's buttons, the same in every row.
class LayoutRowMeasures {
public:
    LayoutRowMeasures();

    TextMeasures& badges() { return badges_; }
    // The size hint `measure` gives, kept for buttons of the same text, font, style and default
    // state.
    QSize buttonSizeHint(const QPushButton& button, const std::function<QSize()>& measure);
    // A style changed: the buttons are measured again.
    void forgetButtons() { buttons_.clear(); }

private:
    struct ButtonHint {
        QString text;
        QFont font;
        const QStyle* style;
        bool autoDefault;
        bool isDefault;
        QSize size;
    };

    TextMeasures badges_;
    std::vector<ButtonHint> buttons_;
};

} // namespace virelo
