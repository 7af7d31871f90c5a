#pragma once
// The run's windows by role. Every window is created once at start and lives until the end; the
// entry registers each one here as it makes it. A command that shows another window asks for
// it by role, so windows need not know each other's classes to bring one up.
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace qz {

enum class WindowRole {
    main,             // TForm1
    results,          // TForm2
    publish,          // TForm4
    publishedUpdate,  // TForm5
    chat,             // TForm6
    keywordPublish,   // TForm8
    report,           // TForm9
    emoticons,        // TForm10
    promoter,         // TForm11
    discBag,          // TForm12
    webPlayer,        // TForm13
    searchSettings,   // TForm14
    cloudFilms,       // TForm15
    shutdown,         // TForm16
    profile,          // TForm17
    watchHistory,     // TForm18
    playerPath,       // TForm19
};
inline constexpr int kWindowRoleCount = static_cast<int>(WindowRole::playerPath) + 1;

class WindowRegistry {
public:
    // How a command shows the window, where that is more than bringing it to the front.
    using Opener = std::function<void()>;

    void add(WindowRole role, QWidget* window, Opener opener = {});
    void remove(WindowRole role);

    // Null before the window is made and after it is gone.
    QWidget* window(WindowRole role) const;
    // The window of the form's own role (every window class names its role as kRole).
    template <typename Form>
    Form* find() const
    {
        return qobject_cast<Form*>(window(Form::kRole));
    }

    // What a command that shows the window does: its opener, else bring it to the front.
    void open(WindowRole role) const;
    // Closes the window when it shows, else opens it.
    void toggle(WindowRole role) const;

private:
    struct Entry {
        QPointer<QWidget> window;
        Opener opener;
    };
    std::array<Entry, kWindowRoleCount> entries_;
};

// The one registry of the run.
WindowRegistry& windowRegistry();

}  // namespace qz
