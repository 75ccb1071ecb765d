#pragma once

#include <QDir>
#include <QLayout>
#include <QString>
#include <QWidget>

namespace virelo::testing {

// Writes a picture of the widget to $VIRELO_SCREENSHOT_DIR/<name>.png when that variable is set, so the
// views can be looked at; does nothing otherwise.
inline void saveSnapshot(QWidget& widget, const QString& name) {
    QString folder = qEnvironmentVariable("VIRELO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.ensurePolished();
    if (widget.layout())
        widget.layout()->activate();
    if (!widget.isVisible() && widget.size().isEmpty())
        widget.adjustSize();
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace virelo::testing
