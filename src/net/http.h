// SPDX-FileCopyrightText: 2027 The Dodiruda developers
// SPDX-License-Identifier: MIT

// A request and its answer as the routes see them, apart from the library
// that speaks HTTP: the front fills a Request and sends the Response back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// One part of a multipart form.
struct FormPart {
    std::string filename;
    std::string content;
};

struct Request {
    std::string method;
    std::string path;  // percent-decoded, without the query
    // In the order they came; names lower-cased.
    std::vector<std::pair<std::string, std::string>> headers;
    std::map<std::string, std::string> query;  // the first of each name
    std::string peer;                          // the connection's address
    std::string client;                        // the sender's, behind a trusted proxy the proxy's word
    // The form's parts by field name (the first of each), once the body is read.
    std::map<std::string, FormPart> parts;
    bool formBroken = false;

    std::optional<std::string> header(std::string_view lowerName) const {
        for (const auto& [name, value] : headers) {
            if (name == lowerName) return value;
        }
        return std::nullopt;
    }
    int headerCount(std::string_view lowerName) const {
        int count = 0;
        for (const auto& header : headers) count += header.first == lowerName;
        return count;
    }
    std::optional<std::string> param(const std::string& name) const {
        const auto found = query.find(name);
        return found == query.end() ? std::nullopt : std::optional(found->second);
    }
    const FormPart* part(const std::string& name) const {
        const auto found = parts.find(name);
        return found == parts.end() ? nullptr : &found->second;
    }
};

struct Response {
    Response(int status = 200, std::string type = {}, std::string body = {})
        : status(status), type(std::move(type)), body(std::move(body)) {}

    int status;
    std::string type;  // Content-Type; empty for none
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Closes the connection after the answer, whatever of the request is left unread.
    bool close = false;

    void set(std::string name, std::string value) {
        for (auto& header : headers) {
            if (header.first == name) {
                header.second = std::move(value);
                return;
            }
        }
        headers.emplace_back(std::move(name), std::move(value));
    }
};

}  // namespace net
