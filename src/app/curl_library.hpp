#pragma once
// libcurl, loaded into the process when the online client first sends a
// request, not linked into the game: with its TLS, Kerberos, LDAP and SSH
// libraries it would double the shared objects loaded at every start and
// hold megabytes of them in memory, for players who never configured a
// leaderboard server. Once loaded it stays for the life of the process.
#include <initializer_list>
#include <string>

#include <curl/curl.h>

namespace eng {

// The libcurl calls the desktop makes, resolved from the loaded library.
struct curl_library {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_global_cleanup) global_cleanup = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// The process's libcurl, loaded and initialised on the first call; null,
// with the reason in *why, when it cannot be (then every later call says
// the same without trying again).
const curl_library* shared_curl(std::string* why);

// Loads the first of `file_names` that opens and has every call above, into
// *out; false, with the reason in *why, when none does. No initialisation:
// shared_curl does that once for the process.
bool load_curl(std::initializer_list<const char*> file_names, curl_library* out, std::string* why);

} // namespace eng
