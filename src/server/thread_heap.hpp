#pragma once
// Bytes the calling thread holds on the heap, counted by the server's own
// operator new and delete: a replay check running on a worker thread is
// held to a memory cap by what its thread allocated since it began, as a
// child process once was by the kernel.
#include <cstdint>

namespace srv {

// What this thread's new allocated less what delete gave back here; only
// differences mean anything (memory freed by another thread is counted
// there).
std::int64_t thread_heap_bytes();

} // namespace srv
