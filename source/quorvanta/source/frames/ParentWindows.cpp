/*
 * Both lookups share one template that climbs the parent chain and tests each widget with
 * qobject_cast, so a subclass matches too and a null widget gives null.
 */
#include "frames/ParentWindows.h"

#include "frames/MCanvasWindow.h"

namespace {

template <typename Window>
Window* FirstParent(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<Window*>(w))
            return window;
    }
    return nullptr;
}

} // namespace

MFrameWindow* GetParentFrameWindow(QWidget* widget) { return FirstParent<MFrameWindow>(widget); }

MCanvasWindow* GetParentCanvasWindow(QWidget* widget) { return FirstParent<MCanvasWindow>(widget); }
