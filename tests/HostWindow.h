#pragma once

#include <memory>

/** A plain top-level X window standing in for a host's window that an editor is embedded in, on
    an X connection of its own. Needs a display. */
class HostWindow
{
public:
    /** What the host does when the input focus moves into the editor's window inside its own. */
    enum class FocusPolicy
    {
        leavesFocus,  ///< leaves it there, as a plain parent window does
        takesFocusBack ///< takes it back to its own window at once, as some hosts do
    };

    /** Creates the window and maps it. */
    HostWindow (int width, int height, FocusPolicy = FocusPolicy::leavesFocus);
    ~HostWindow();

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    /** The window, as the framework takes a native parent window. */
    void* getHandle() const noexcept;

    /** Maps or unmaps the window, as a host shows or hides it, and returns once the server has. */
    void setMapped (bool shouldBeMapped);

    /** Gives the window the display's input focus, as hosts take it back to their own window
        after a dialog or a menu, and returns once the server has. */
    void takeFocus();

    /** True when the host could take the keyboard for itself now: no other client holds it. */
    bool canGrabKeyboard();

private:
    struct Native;
    struct FocusKeeper;
    std::unique_ptr<Native> native;
    std::unique_ptr<FocusKeeper> focusKeeper;
};
