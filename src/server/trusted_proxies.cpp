/*
 * Works out which client address a request came from when it passed through proxies.
 * client_address starts at the connected peer and, as long as the address in hand lies in one of
 * ranges_, steps back through the hops of one header from right to left. Text that does not parse
 * as an address becomes nullopt, which ends that walk. Parsed and compared addresses go through
 * plain_address, so an IPv4 address mapped into IPv6 matches IPv4 ranges.
 */
#include "server/trusted_proxies.hpp"

#include <cctype>
#include <charconv>

namespace srv {
namespace {

namespace ip = boost::asio::ip;

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<ip::address> address_of(std::string_view text) {
    boost::system::error_code ec;
    const ip::address a = ip::make_address(std::string(text), ec);
    if (ec) return std::nullopt;
    return plain_address(a);
}

// One hop as proxies write it: "a.b.c.d", "a.b.c.d:port", "v6" or "[v6]:port".
std::optional<ip::address> hop_address(std::string_view hop) {
    hop = trimmed(hop);
    if (hop.size() >= 2 && hop.front() == '"' && hop.back() == '"') hop = hop.substr(1, hop.size() - 2);
    if (hop.starts_with('[')) {
        const auto close = hop.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        return address_of(hop.substr(1, close - 1));
    }
    // Exactly one colon means IPv4 with a port; two or more mean a bare IPv6 address, which must
    // stay whole.
    const auto colon = hop.find(':');
    if (colon != std::string_view::npos && hop.find(':', colon + 1) == std::string_view::npos)
        hop = hop.substr(0, colon);  // IPv4 with a port
    return address_of(hop);
}

std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        const auto at = s.find(sep);
        // Without a separator, at is npos and substr takes all that is left, so empty input still
        // gives one empty piece.
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

// The for= value of each element of a Forwarded header, in order.
std::vector<std::string_view> forwarded_hops(std::string_view header) {
    std::vector<std::string_view> hops;
    for (std::string_view element : split(header, ',')) {
        // An element without for= keeps its place as a hop that parses as no address, so
        // client_address stops there instead of skipping over it.
        std::string_view hop = "unknown";
        for (std::string_view pair : split(element, ';')) {
            pair = trimmed(pair);
            if (pair.size() > 4 && std::tolower(static_cast<unsigned char>(pair[0])) == 'f' &&
                std::tolower(static_cast<unsigned char>(pair[1])) == 'o' &&
                std::tolower(static_cast<unsigned char>(pair[2])) == 'r' && pair[3] == '=')
                hop = pair.substr(4);
        }
        hops.push_back(hop);
    }
    return hops;
}

bool prefix_matches(const unsigned char* a, const unsigned char* b, unsigned bits) {
    for (unsigned i = 0; i < bits / 8; ++i)
        if (a[i] != b[i]) return false;
    // Besides being done, a /32 or /128 must return here, or the lines below would read one byte
    // past the address.
    if (bits % 8 == 0) return true;
    // For a /20, two whole bytes were compared above and the mask keeps the top 4 bits of the
    // third.
    const unsigned mask = 0xFFu << (8 - bits % 8);
    return (a[bits / 8] & mask) == (b[bits / 8] & mask);
}

} // namespace

ip::address plain_address(const ip::address& a) {
    if (a.is_v6() && a.to_v6().is_v4_mapped()) return ip::make_address_v4(ip::v4_mapped, a.to_v6());
    return a;
}

bool address_range::contains(const ip::address& given) const {
    const ip::address a = plain_address(given);
    if (a.is_v4() != base.is_v4()) return false;
    if (a.is_v4()) return prefix_matches(a.to_v4().to_bytes().data(), base.to_v4().to_bytes().data(), prefix);
    return prefix_matches(a.to_v6().to_bytes().data(), base.to_v6().to_bytes().data(), prefix);
}

std::optional<address_range> parse_address_range(std::string_view text) {
    const auto slash = text.find('/');
    const auto base = address_of(text.substr(0, slash));
    if (!base) return std::nullopt;
    const unsigned max = base->is_v4() ? 32 : 128;
    unsigned prefix = max;
    if (slash != std::string_view::npos) {
        const std::string_view bits = text.substr(slash + 1);
        const auto [end, ec] = std::from_chars(bits.data(), bits.data() + bits.size(), prefix);
        // from_chars stops at the first non-digit, so the check on end is what rejects "8x".
        if (bits.empty() || ec != std::errc{} || end != bits.data() + bits.size() || prefix > max) return std::nullopt;
    }
    return address_range{*base, prefix};
}

bool trusted_proxies::trusts(const ip::address& peer) const {
    for (const auto& r : ranges_)
        if (r.contains(peer)) return true;
    return false;
}

std::string trusted_proxies::client_address(const ip::address& peer, std::string_view forwarded_for,
                                            std::string_view forwarded) const {
    ip::address client = plain_address(peer);
    // A peer outside the ranges could write anything in the headers, so they are ignored.
    if (!trusts(client)) return client.to_string();
    const std::vector<std::string_view> hops =
        !trimmed(forwarded_for).empty() ? split(forwarded_for, ',') : forwarded_hops(forwarded);
    for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
        const auto hop = hop_address(*it);
        if (!hop) break;  // past what a trusted proxy wrote: the last good hop stands
        client = *hop;
        if (!trusts(client)) break;
    }
    return client.to_string();
}

} // namespace srv
