#pragma once
// One blocking GET to our own server, on the desktop through cpp-httplib and in a
// browser as a synchronous page request (http_get_web.cpp). Callers treat every
// failure alike, so the error only carries a reason for the log.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/result.h"

struct HttpAnswer {
    int status = 0;
    std::string body;
};

engine::Result<HttpAnswer> HttpGet(const std::string& host, std::uint16_t port,
                                   const std::string& path,
                                   const std::vector<std::pair<std::string, std::string>>& query,
                                   int timeoutMs);
