#pragma once
// A call that a handler waits for (a service call on the user-interface thread) without
// freezing the program: the call runs on a thread of its own while a local event loop keeps
// every window painting, and the handler gets its result, or its exception, as if it had made
// the call itself. While it lasts the cursor is the wait cursor, keyboard and mouse input is held
// back until the call is over (as it would queue behind a blocked thread), and `window` cannot
// be closed. The call must not touch widgets: it runs off the user-interface thread.
#include <QWidget>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace qz {

void runBlocking(QWidget* window, const std::function<void()>& call);

template <typename Call>
auto runBlockingCall(QWidget* window, Call call) -> std::invoke_result_t<Call&>
{
    using Result = std::invoke_result_t<Call&>;
    if constexpr (std::is_void_v<Result>) {
        runBlocking(window, call);
    } else {
        std::optional<Result> result;
        runBlocking(window, [&] { result.emplace(call()); });
        return std::move(*result);
    }
}

}  // namespace qz
