#pragma once

#include "Virelo/engine/WindowInfo.h"
#include "Virelo/engine/WindowListProviding.h"

#include <QWidget>
#include <vector>

class QVBoxLayout;

namespace virelo {

// The application windows on screen now: application, title and frame of each, read when the view
// is shown and on "Refresh", never followed in between.
class WindowListView : public QWidget {
    Q_OBJECT
public:
    // The provider must outlive the view.
    WindowListView(const WindowListProviding& windowListProvider, bool showsHeader,
                   QWidget* parent = nullptr);

    void refresh();
    const std::vector<WindowInfo>& windows() const { return windows_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void redraw();

    const WindowListProviding& windowListProvider_;
    std::vector<WindowInfo> windows_;
    QWidget* list_ = nullptr;
    QVBoxLayout* layout_;
};

} // namespace virelo
