#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>

namespace korvant {

// Runs a function after the watched widget has handled a mouse press,
// so the function sees the state the press produced (an up-down's new
// position). Other events pass untouched.
class MousePressFilter : public QObject
{
public:
    MousePressFilter(QObject* watched, std::function<void()> afterPress)
        : QObject(watched), afterPress_(std::move(afterPress))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A disabled widget takes no press, as the mouse sees it.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() != QEvent::MouseButtonPress || delivering_ ||
            (widget && !widget->isEnabled()))
            return false;
        delivering_ = true;
        watched->event(event);
        delivering_ = false;
        afterPress_();
        return true;
    }

private:
    std::function<void()> afterPress_;
    bool delivering_ = false;
};

} // namespace korvant
