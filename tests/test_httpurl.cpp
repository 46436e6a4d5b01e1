// SPDX-FileCopyrightText: 2026 The Zundelfeld developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "httprequest.h"
#include "httpurl.h"
#include "redirect.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string teile(std::string_view url) {
    THttpUrlParts t = ParseURL(url);
    return t.proto + "|" + t.user + "|" + t.pass + "|" + t.host + "|" + t.port + "|" + t.path;
}

TEST(ParseURL, SchemesAndAuthorities) {
    EXPECT_EQ(teile(""), "|||||");
    EXPECT_EQ(teile("http://liga.example/rekord.php?code=AB"),
              "http|||liga.example||/rekord.php?code=AB");
    EXPECT_EQ(teile("http://host:8080/pfad"), "http|||host|8080|/pfad");
    EXPECT_EQ(teile("http://host"), "http|||host||");
    EXPECT_EQ(teile("https://u:pw@host:81/x"), "https|u|pw|host|81|/x");
    EXPECT_EQ(teile("ftp://u@host/x"), "ftp|u||host||/x");
    // A colon before the last "@" belongs to the credentials.
    EXPECT_EQ(teile("a:b@c/x"), "|a|b|c||/x");
    EXPECT_EQ(teile("host:99"), "|||host|99|");
    EXPECT_EQ(teile("mailto:wer@wo"), "mailto|wer||wo||");
    EXPECT_EQ(teile("MAILTO:wer@wo"), "mailto|wer||wo||");
}

TEST(ParseURL, PathsWithoutHost) {
    EXPECT_EQ(teile("/pfad?q=1"), "http|||||/pfad?q=1");
    EXPECT_EQ(teile("//pfad"), "http|||||/pfad");
    EXPECT_EQ(teile("http:/x"), "http|||||/x");
    EXPECT_EQ(teile("HTTP:abc"), "http|||||abc");
    EXPECT_EQ(teile("http:a"), "http|||||");
    // Nothing is escaped or decoded.
    EXPECT_EQ(teile("http://h/a%20b c"), "http|||h||/a%20b c");
}

TEST(Redirect, EachKindOfLocation) {
    const THttpTarget liga{"liga.example", "8080", "liga.example", "/rekord.php",
                           "http://liga.example:8080/rekord.php"};
    // A path: same host and port.
    EXPECT_EQ(redirectTarget(liga, "/anders?x=1"),
              (THttpTarget{"liga.example", "8080", "liga.example", "/anders?x=1",
                           "http://liga.example/anders?x=1"}));
    // Another server; its port replaces ours, and without one ours stays (no fall back to 80).
    EXPECT_EQ(
        redirectTarget(liga, "http://zweit.example:81/p"),
        (THttpTarget{"zweit.example", "81", "zweit.example", "/p", "http://zweit.example/p"}));
    EXPECT_EQ(redirectTarget(liga, "http://zweit.example"),
              (THttpTarget{"zweit.example", "8080", "zweit.example", "/", "http://zweit.example"}));
    // A bare name is a path on our host, asked for by its whole address.
    EXPECT_EQ(redirectTarget(liga, "anders"),
              (THttpTarget{"liga.example", "8080", "liga.example", "http://liga.example/anders",
                           "http://liga.example/anders"}));
    // Host and path without a scheme: the location is left as it was.
    EXPECT_EQ(redirectTarget(liga, "zweit.example/p"),
              (THttpTarget{"zweit.example", "8080", "zweit.example", "/p", liga.location}));
    // A scheme and a path but no host: our host.
    EXPECT_EQ(redirectTarget(liga, "http:/x"),
              (THttpTarget{"liga.example", "8080", "liga.example", "/x", "http://liga.example/x"}));
}

TEST(HttpRequest, EveryLineInItsPlace) {
    THttpRequestHeader a;
    a.method = "POST";
    a.target = "/x";
    a.host = "h";
    a.from = "f@x";
    a.accept = "*/*";
    a.referer = "r";
    a.contentType = "ct";
    a.userAgent = "ua";
    a.noCache = true;
    a.modifiedSince = 36526.5;
    a.user = "Aladdin";
    a.pass = "open sesame";
    a.proxyUser = "p";
    a.proxyPass = "q";
    a.cookie = "c=1";
    a.rangeBegin = "5";
    EXPECT_EQ(requestLines(a),
              (std::vector<std::string>{
                  "POST /x HTTP/1.0", "From: f@x", "Accept: */*", "Referer: r", "Content-Type: ct",
                  "User-Agent: ua", "Host: h", "Pragma: no-cache",
                  "If-Modified-Since: Sat, 01 Jan 2000 12:00:00 GMT",
                  "Authorization: Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==",
                  "Proxy-Authorization: Basic cDpx", "Cookie: c=1", "Range: bytes=5-"}));
    // Only a POST names its content type; the Host line is never left out.
    THttpRequestHeader b;
    b.method = "GET";
    b.target = "/";
    b.contentType = "ct";
    EXPECT_EQ(requestLines(b), (std::vector<std::string>{"GET / HTTP/1.0", "Host: "}));
}

TEST(HttpRequest, Base64AndDate) {
    EXPECT_EQ(base64Encode(""), "");
    EXPECT_EQ(base64Encode("a"), "YQ==");
    EXPECT_EQ(base64Encode("ab"), "YWI=");
    EXPECT_EQ(base64Encode("Aladdin:open sesame"), "QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
    EXPECT_EQ(base64Encode(std::string("\xff\xfe\x00", 3)), "//4A");
    // 2000-01-01 was a Saturday; 36526 days after 1899-12-30.
    EXPECT_EQ(httpDate(36526.5), "Sat, 01 Jan 2000 12:00:00");
    EXPECT_EQ(httpDate(0.0), "Sat, 30 Dec 1899 00:00:00");
    EXPECT_EQ(httpDate(45000.75), "Wed, 15 Mar 2023 18:00:00");
}

TEST(HttpRequest, WholeNumbers) {
    EXPECT_EQ(httpNumber("200"), 200);
    EXPECT_EQ(httpNumber("  -12"), -12);
    EXPECT_EQ(httpNumber("$1F"), 31);
    EXPECT_EQ(httpNumber("2147483647"), 2147483647);
    EXPECT_THROW(httpNumber("2147483648"), std::invalid_argument);
    EXPECT_THROW(httpNumber(""), std::invalid_argument);
    EXPECT_THROW(httpNumber("20x"), std::invalid_argument);
    EXPECT_THROW(httpNumber("99999999999999999999999"), std::invalid_argument);
}

} // namespace
