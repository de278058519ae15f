/*
 * Opens libcurl at run time and fills a table of function pointers from it. load_curl tries file
 * names in turn and accepts a library only when resolve_all finds every call; process_curl adds
 * the one global start and clean-up; shared_curl holds the single process_curl and hands out its
 * table. Text about each failed name is gathered on the way, so that the final reason covers all
 * attempts.
 */
#include "app/curl_library.hpp"

#include <dlfcn.h>

namespace eng {

namespace {

// libcurl's file names by the ABI it has kept since 7.16: the library
// itself, Debian's build of it against GnuTLS, and the development link.
#ifdef __APPLE__
constexpr std::initializer_list<const char*> curl_file_names = {"libcurl.4.dylib", "libcurl.dylib"};
#else
// Order is preference: the first library that opens and has every call is used.
constexpr std::initializer_list<const char*> curl_file_names = {"libcurl.so.4", "libcurl-gnutls.so.4",
                                                                "libcurl.so"};
#endif

template <class Fn>
bool resolve(void* library, const char* name, Fn& out, std::string& missing) {
    out = reinterpret_cast<Fn>(dlsym(library, name));
    // Only the first missing name is kept, which is the one load_curl reports.
    if (!out && missing.empty()) missing = name;
    return out != nullptr;
}

bool resolve_all(void* lib, curl_library& c, std::string& missing) {
    bool ok = true;
    // &= does not short-circuit, so every pointer is looked up even after a failure. A call added
    // to curl_library needs a row here too, or it stays null while loading still succeeds.
    ok &= resolve(lib, "curl_global_init", c.global_init, missing);
    ok &= resolve(lib, "curl_global_cleanup", c.global_cleanup, missing);
    ok &= resolve(lib, "curl_easy_init", c.easy_init, missing);
    ok &= resolve(lib, "curl_easy_setopt", c.easy_setopt, missing);
    ok &= resolve(lib, "curl_easy_getinfo", c.easy_getinfo, missing);
    ok &= resolve(lib, "curl_easy_cleanup", c.easy_cleanup, missing);
    ok &= resolve(lib, "curl_easy_strerror", c.easy_strerror, missing);
    ok &= resolve(lib, "curl_multi_init", c.multi_init, missing);
    ok &= resolve(lib, "curl_multi_add_handle", c.multi_add_handle, missing);
    ok &= resolve(lib, "curl_multi_remove_handle", c.multi_remove_handle, missing);
    ok &= resolve(lib, "curl_multi_perform", c.multi_perform, missing);
    ok &= resolve(lib, "curl_multi_info_read", c.multi_info_read, missing);
    ok &= resolve(lib, "curl_multi_poll", c.multi_poll, missing);
    ok &= resolve(lib, "curl_multi_cleanup", c.multi_cleanup, missing);
    ok &= resolve(lib, "curl_slist_append", c.slist_append, missing);
    ok &= resolve(lib, "curl_slist_free_all", c.slist_free_all, missing);
    return ok;
}

// Loaded once; curl_global_cleanup runs at exit, after the last handle.
struct process_curl {
    curl_library calls;
    bool loaded = false;
    std::string why;

    process_curl() {
        loaded = load_curl(curl_file_names, &calls, &why);
        // curl_global_init has to come before the other calls. If it fails, loaded goes back to
        // false, which also keeps the destructor from cleaning up a library that never started.
        if (loaded && calls.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            loaded = false;
            why = "libcurl could not start";
        }
    }
    ~process_curl() {
        if (loaded) calls.global_cleanup();
    }
};

} // namespace

bool load_curl(std::initializer_list<const char*> file_names, curl_library* out, std::string* why) {
    std::string reasons;
    for (const char* name : file_names) {
        // RTLD_NOW binds the library's functions at once, so an unresolved one fails here and not
        // in the middle of a request; RTLD_LOCAL keeps its symbols from serving libraries loaded
        // later.
        void* lib = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* error = dlerror();
            reasons += (reasons.empty() ? "" : "; ") + std::string(error ? error : name);
            continue;
        }
        // Filled locally, so *out is untouched unless everything resolved.
        curl_library calls;
        std::string missing;
        if (resolve_all(lib, calls, missing)) {
            *out = calls;
            return true;  // never closed: its calls are used until the process ends
        }
        reasons += (reasons.empty() ? "" : "; ") + std::string(name) + " has no " + missing;
        // Closing is fine on this path because the pointers just looked up are dropped with calls.
        dlclose(lib);
    }
    if (why) *why = "libcurl could not be loaded (" + (reasons.empty() ? std::string("no file names") : reasons) + ")";
    return false;
}

const curl_library* shared_curl(std::string* why) {
    // A local static is built on the first call, and other threads calling meanwhile wait for it.
    // The returned pointer refers into it and holds until exit.
    static process_curl curl;
    if (!curl.loaded && why) *why = curl.why;
    return curl.loaded ? &curl.calls : nullptr;
}

} // namespace eng
