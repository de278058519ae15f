#pragma once
// The reverse proxies whose word on a client's address is taken. A request
// from one of them names its client in X-Forwarded-For (or, without it,
// Forwarded); the client is the rightmost address there that is not itself
// a trusted proxy, since everything left of what our own proxy appended is
// the client's to write. From any other peer the headers are ignored.
#include <boost/asio/ip/address.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

struct address_range {
    boost::asio::ip::address base;
    unsigned prefix = 0;  // leading bits that must match
    bool contains(const boost::asio::ip::address& a) const;
};

// "10.0.0.0/8", "2001:db8::/32", or one address; nothing when malformed.
std::optional<address_range> parse_address_range(std::string_view text);

// An IPv4 address seen through an IPv6 socket (::ffff:a.b.c.d) as itself.
boost::asio::ip::address plain_address(const boost::asio::ip::address& a);

class trusted_proxies {
public:
    trusted_proxies() = default;
    explicit trusted_proxies(std::vector<address_range> ranges) : ranges_(std::move(ranges)) {}

    bool empty() const { return ranges_.empty(); }
    bool trusts(const boost::asio::ip::address& peer) const;

    // The client's address for rate limits and the log: `peer` itself unless
    // it is trusted and the headers (every value of each, in order, joined
    // by commas) name another.
    std::string client_address(const boost::asio::ip::address& peer, std::string_view forwarded_for,
                               std::string_view forwarded) const;

private:
    std::vector<address_range> ranges_;
};

} // namespace srv
