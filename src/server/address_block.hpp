#pragma once
// What a client's limits (requests, sign-ins, check time, connections) are
// counted by: an IPv4 address alone, an IPv6 address by its /64. A client
// is given a whole /64 and may use any address in it, so counting each
// address apart would give one client 2^64 allowances.
#include <boost/asio/ip/address.hpp>

#include <string>
#include <string_view>

namespace srv {

// "203.0.113.7" as it is, "2001:db8:1:2::5" as "2001:db8:1:2::/64" (an IPv4
// address seen through an IPv6 socket as the IPv4 address).
std::string address_block(const boost::asio::ip::address& a);
// The same for an address as text; text that is no address stays as it is.
std::string address_block(std::string_view address);

} // namespace srv
