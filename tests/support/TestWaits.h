#pragma once
// How long a test waits for what runs outside its own thread: a qzserver (a process or a front
// in this process), another process, the web engine. On a busy shared machine these can take
// many seconds for what is instant on an idle one. Every wait ends as soon as its condition
// holds, so a generous bound costs nothing when all is well.
namespace qz::test {

inline constexpr int kServerWait = 30000;  // milliseconds, as QTRY_*_WITH_TIMEOUT and wait() take them

}  // namespace qz::test
