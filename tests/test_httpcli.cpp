// SPDX-FileCopyrightText: 2026 The Zundelfeld developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "httpcli.h"
#include "loopback.h"
#include "netztest.h"
#include "skriptpeer.h"
#include "stream.h"
#include "wsocket.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using P = TSkriptPeer;
using namespace std::chrono_literals;

const std::string liga =
    "/rekord.php?code=0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

class HttpCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtAnwendungSicherstellen();
        cli.Proxy = "";
        cli.ProxyPort = "80";
        cli.ReceiveStream = &strom;
    }

    std::string url(const P& peer, const std::string& pfad, const std::string& host = "127.0.0.1") {
        return "http://" + host + ":" + std::to_string(peer.port()) + pfad;
    }

    // Runs Get and returns the EHttpException's code, 0 when it returned normally.
    int holen() {
        try {
            cli.Get();
        } catch (const EHttpException& e) {
            meldung = e.what();
            return e.ErrorCode;
        }
        return 0;
    }

    THttpCli cli;
    TMemoryStream strom;
    std::string meldung;
};

P::Skript antwort(std::string text) {
    return {P::KopfLesen(), P::Senden(std::move(text)), P::Schliessen()};
}

TEST_F(HttpCliTest, TheGamesRequestIsExactlyFiveLines) {
    P peer({antwort("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nDanke!\r\nZweite")});
    cli.URL = url(peer, liga, "localhost");
    EXPECT_EQ(holen(), 0);
    peer.beenden();
    EXPECT_EQ(peer.empfangen(0),
              "GET " + liga +
                  " HTTP/1.0\r\n"
                  "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n"
                  "User-Agent: Mozilla/3.0 (compatible)\r\n"
                  "Host: localhost\r\n"
                  "\r\n");
    EXPECT_EQ(strom.Data(), "Danke!\r\nZweite");
    EXPECT_EQ(cli.StatusCode(), 200);
    EXPECT_EQ(cli.ReasonPhrase(), "OK");
    EXPECT_EQ(cli.ContentType(), "text/plain");
    EXPECT_EQ(cli.State(), hsReady);
    EXPECT_EQ(cli.DocName(), "rekord.php");
}

TEST_F(HttpCliTest, UrlWithoutPathAsksForTheRoot) {
    P peer({antwort("HTTP/1.0 200 OK\r\n\r\n")});
    cli.URL = url(peer, "");
    EXPECT_EQ(holen(), 0);
    peer.beenden();
    EXPECT_EQ(peer.empfangen(0).substr(0, 16), "GET / HTTP/1.0\r\n");
    EXPECT_NE(peer.empfangen(0).find("\r\nHost: 127.0.0.1\r\n"), std::string::npos);
    EXPECT_EQ(cli.DocName(), "document.htm");
    EXPECT_EQ(strom.Size(), 0u);
}

TEST_F(HttpCliTest, BodyInManySmallReadsWithZeroBytes) {
    std::string rumpf;
    P::Skript skript{P::KopfLesen(), P::Senden("HTTP/1.1 200 OK\r\nServer: x\r\nX-Leer:\r\n\r\n")};
    for (int i = 0; i < 20; ++i) {
        std::string stueck = "Teil" + std::to_string(i) + std::string(3, '\0') + "\n";
        rumpf += stueck;
        skript.push_back(P::Pause(3));
        skript.push_back(P::Senden(stueck));
    }
    skript.push_back(P::Schliessen());
    P peer({skript});
    strom.Write("vorher", 6); // the body is appended where the stream stands
    int bloecke = 0;
    cli.OnDocData = [&](THttpCli&, const char*, int) { ++bloecke; };
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(strom.Data(), "vorher" + rumpf);
    EXPECT_EQ(cli.RcvdCount(), static_cast<int64_t>(rumpf.size()));
    EXPECT_GT(bloecke, 1);
    EXPECT_EQ(cli.RcvdHeader().size(), 3u);
}

TEST_F(HttpCliTest, BareLineFeedsAndAShortContentLength) {
    P peer({antwort("HTTP/1.1 200 OK\nContent-Length: 3\nContent-Type:   Text/HTML\n\nabcdefgh")});
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(strom.Data(), "abcdefgh");
    EXPECT_EQ(cli.ContentLength(), 3);
    EXPECT_EQ(cli.ContentType(), "text/html");
}

TEST_F(HttpCliTest, NotFoundRaisesWithItsReasonPhrase) {
    P peer({{P::KopfLesen(), P::Senden("HTTP/1.0 404 Not Found\r\nX: y\r\n\r\nSeite fehlt"),
             P::AufSchlussWarten(3000)}});
    cli.URL = url(peer, "/fehlt");
    auto anfang = std::chrono::steady_clock::now();
    EXPECT_EQ(holen(), 404);
    // The client closes at once; it does not wait for the server.
    EXPECT_LT(std::chrono::steady_clock::now() - anfang, 2s);
    EXPECT_EQ(meldung, "Not Found");
    EXPECT_EQ(cli.State(), hsReady);
}

TEST_F(HttpCliTest, OtherVersionsAreNoStatusLine) {
    P peer({antwort("HTTP/2.0 500 Kaputt\r\n\r\nxyz")});
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(cli.StatusCode(), 0);
    EXPECT_EQ(strom.Data(), "xyz");
}

TEST_F(HttpCliTest, RedirectToAPathOnTheSameHostAndPort) {
    P peer({{P::KopfLesen(), P::Senden("HTTP/1.0 302 Found\r\nLocation: /other\r\n\r\nVERWORFEN"),
             P::AufSchlussWarten(3000)},
            antwort("HTTP/1.0 200 OK\r\n\r\nzweite")});
    int wechsel = 0;
    cli.OnLocationChange = [&](THttpCli&) { ++wechsel; };
    cli.URL = url(peer, "/erste");
    EXPECT_EQ(holen(), 0);
    peer.beenden();
    EXPECT_EQ(strom.Data(), "zweite");
    EXPECT_EQ(wechsel, 1);
    EXPECT_EQ(peer.empfangen(1).substr(0, 22), "GET /other HTTP/1.0\r\nA");
    EXPECT_NE(peer.empfangen(1).find("\r\nHost: 127.0.0.1\r\n"), std::string::npos);
    EXPECT_EQ(cli.Location(), "http://127.0.0.1/other");
    EXPECT_EQ(cli.StatusCode(), 200);
}

TEST_F(HttpCliTest, HtmlWithoutHeaderInAnyCase) {
    P peer({antwort("<hTmL><body>x</body>\r\n")});
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(strom.Data().substr(0, 20), "<hTmL><body>x</body>");
    EXPECT_EQ(cli.ContentType(), "text/html");
    EXPECT_EQ(cli.StatusCode(), 0);
}

TEST_F(HttpCliTest, RefusedPort) {
    cli.URL = "http://127.0.0.1:" + std::to_string(freierPort()) + "/";
    EXPECT_EQ(holen(), 404);
    EXPECT_EQ(meldung, "Connection refused (Error #10061)");
    EXPECT_EQ(cli.RequestDoneError(), 10061);
    EXPECT_EQ(cli.State(), hsReady);
}

TEST_F(HttpCliTest, UnresolvableName) {
    cli.URL = "http://niemand.invalid/";
    EXPECT_EQ(holen(), 404);
    EXPECT_EQ(meldung, "can't resolve hostname to IP address");
    EXPECT_EQ(cli.RequestDoneError(), 11001);
}

TEST_F(HttpCliTest, SecondGetFromAHandlerIsBusy) {
    P peer({antwort("HTTP/1.0 200 OK\r\n\r\nok")});
    int code = -1;
    cli.OnHeaderData = [&](THttpCli& c) {
        try {
            c.Get();
        } catch (const EHttpException& e) {
            code = e.ErrorCode;
        }
    };
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(strom.Data(), "ok");
}

TEST_F(HttpCliTest, ServerThatNeverClosesIsBoundInTime) {
    P peer({{P::KopfLesen(), P::Senden("HTTP/1.0 200 OK\r\n\r\nteil"), P::AufSchlussWarten(5000)},
            antwort("HTTP/1.0 200 OK\r\n\r\nwieder")});
    cli.Timeout = 300;
    cli.URL = url(peer, "/");
    auto anfang = std::chrono::steady_clock::now();
    EXPECT_EQ(holen(), httpErrTimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - anfang, 3s);
    EXPECT_EQ(cli.State(), hsReady);
    // The client is free again for the next request.
    strom.Clear();
    cli.Timeout = 5000;
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(strom.Data(), "wieder");
}

TEST_F(HttpCliTest, EndlessRedirectsAreBoundInNumber) {
    std::vector<P::Skript> skripte(
        12, P::Skript{P::KopfLesen(), P::Senden("HTTP/1.0 301 Moved\r\nLocation: /weiter\r\n\r\n"),
                      P::AufSchlussWarten(2000)});
    P peer(skripte, 1000);
    cli.MaxRedirects = 10;
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), httpErrTooManyRedirects);
    peer.beenden();
    EXPECT_EQ(peer.angenommen(), 11);
}

TEST_F(HttpCliTest, EndlessBodyStaysWithinTheStreamsLimit) {
    P peer({antwort("HTTP/1.0 200 OK\r\n\r\n" + std::string(200000, 'z'))});
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(strom.Size(), 65536u);
    EXPECT_TRUE(strom.Truncated());
    EXPECT_EQ(cli.RcvdCount(), 200000);
}

TEST_F(HttpCliTest, FailedLookupStartLeavesTheClientReady) {
    cli.URL = "/nur/ein/pfad";
    EXPECT_THROW(cli.Get(), ESocketException);
    EXPECT_EQ(cli.State(), hsReady);
    try {
        cli.Get();
        FAIL();
    } catch (const ESocketException& e) {
        EXPECT_STREQ(e.what(), "DNS lookup: invalid host name.");
    }
}

TEST_F(HttpCliTest, LineTooLongEndsReadingUntilTheClose) {
    P peer({antwort("HTTP/1.0 200 OK\r\nX: " + std::string(9000, 'a') + "\r\n\r\nrumpf")});
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(strom.Size(), 0u);
    EXPECT_EQ(cli.State(), hsReady);
}

TEST_F(HttpCliTest, CookiesAndRangesFromTheHeader) {
    P peer({antwort("HTTP/1.1 206 Partial\r\nSet-Cookie: a=b\r\nContent-Range: bytes 5-9/100\r\n"
                    "Accept-Ranges: bytes\r\n\r\nab" +
                    std::string("c\0d", 3))});
    std::vector<std::string> kekse;
    cli.OnCookie = [&](THttpCli&, const std::string& d, bool& annehmen) {
        EXPECT_TRUE(annehmen);
        kekse.push_back(d);
    };
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(strom.Data(), std::string("abc\0d", 5));
    EXPECT_EQ(kekse, std::vector<std::string>{"a=b"});
    EXPECT_EQ(cli.ContentRangeBegin, "5");
    EXPECT_EQ(cli.ContentRangeEnd, "9");
    EXPECT_EQ(cli.AcceptRanges(), "bytes");
}

// Peak resident memory above what the process held when the mark was reset.
class TSpeicherSpitze {
public:
    TSpeicherSpitze() {
        std::ofstream("/proc/self/clear_refs") << "5";
        anfang_ = kib("VmRSS:");
    }
    long zuwachsKiB() const { return kib("VmHWM:") - anfang_; }

private:
    static long kib(const std::string& feld) {
        std::ifstream f("/proc/self/status");
        for (std::string zeile; std::getline(f, zeile);)
            if (zeile.rfind(feld, 0) == 0) return std::stol(zeile.substr(feld.size()));
        return 0;
    }
    long anfang_ = 0;
};

std::string wiederholt(const std::string& zeile, std::size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += zeile;
    return s;
}

// Servers that never stop sending header bytes: Get gives up on the header bounds, long before
// its time bound, and what it keeps stays small.
TEST_F(HttpCliTest, HeaderFloodsEndAtTheHeaderBounds) {
    struct TFall {
        std::string anfang, stueck;
        int code;
    };
    const TFall faelle[] = {
        {"HTTP/1.0 200 OK\r\n", wiederholt("WWW-Authenticate: Basic\r\n", 65536),
         httpErrTooManyHeaderLines},
        {"HTTP/1.0 200 OK\r\n", wiederholt("X-Lang: " + std::string(7000, 'x') + "\r\n", 65536),
         httpErrHeaderTooLarge},
    };
    for (const TFall& f : faelle) {
        TSpeicherSpitze spitze;
        P peer({{P::KopfLesen(), P::Senden(f.anfang), P::Fluten(f.stueck, 20000)}});
        cli.Timeout = 20000;
        cli.URL = url(peer, "/");
        auto anfang = std::chrono::steady_clock::now();
        EXPECT_EQ(holen(), f.code);
        EXPECT_LT(std::chrono::steady_clock::now() - anfang, 10s);
        EXPECT_LE(cli.RcvdHeader().size(), 100u);
        EXPECT_LE(cli.WWWAuthInfos().size(), 100u);
        EXPECT_EQ(cli.State(), hsReady);
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer's allocator keeps freed memory in quarantine; elsewhere the bound holds.
        EXPECT_LT(spitze.zuwachsKiB(), 64 * 1024);
#endif
    }
}

// One header line without end, and a body without end taken in slower than the wire brings
// it: Get ends by its time bound with little memory, and the event loop keeps running.
TEST_F(HttpCliTest, EndlessHeaderLineAndEndlessBodyEndByTheTimeBound) {
    for (const std::string kopf : {"HTTP/1.0 200 OK\r\nX-Zeile: ", "HTTP/1.0 200 OK\r\n\r\n"}) {
        TSpeicherSpitze spitze;
        P peer({{P::KopfLesen(), P::Senden(kopf), P::Fluten(std::string(65536, 'a'), 20000)}});
        cli.OnDocData = [](THttpCli&, const char*, int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
        cli.Timeout = 300;
        cli.URL = url(peer, "/");
        int takte = 0;
        QTimer takt;
        takt.setInterval(20);
        QObject::connect(&takt, &QTimer::timeout, [&] { ++takte; });
        takt.start();
        auto anfang = std::chrono::steady_clock::now();
        EXPECT_EQ(holen(), httpErrTimeout);
        EXPECT_LT(std::chrono::steady_clock::now() - anfang, 5s);
        EXPECT_GT(takte, 0);
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(spitze.zuwachsKiB(), 64 * 1024);
#endif
    }
}

// Nothing of one request carries over to the next: header lists, authentication lists and
// the credentials a URL named.
TEST_F(HttpCliTest, EveryRequestStartsAfresh) {
    P peer({antwort("HTTP/1.0 200 OK\r\nWWW-Authenticate: Basic realm=\"a\"\r\n\r\neins"),
            antwort("HTTP/1.0 200 OK\r\n\r\nzwei")});
    cli.URL = "http://wer:geheim@127.0.0.1:" + std::to_string(peer.port()) + "/";
    EXPECT_EQ(holen(), 0);
    EXPECT_EQ(cli.WWWAuthInfos().size(), 1u);
    cli.URL = url(peer, "/");
    EXPECT_EQ(holen(), 0);
    peer.beenden();
    EXPECT_NE(peer.empfangen(0).find("\r\nAuthorization: Basic d2VyOmdlaGVpbQ==\r\n"),
              std::string::npos);
    EXPECT_EQ(peer.empfangen(1).find("Authorization"), std::string::npos);
    EXPECT_TRUE(cli.WWWAuthInfos().empty());
    EXPECT_EQ(cli.RcvdHeader(), std::vector<std::string>{"HTTP/1.0 200 OK"});
    EXPECT_TRUE(cli.Username.empty());
}

TEST(TMemoryStreamTest, KeepsAtMostItsLimit) {
    TMemoryStream s(10);
    EXPECT_EQ(s.Write("abcdef", 6), 6u);
    EXPECT_EQ(s.Write("ghijkl", 6), 4u);
    EXPECT_EQ(s.Data(), "abcdefghij");
    EXPECT_TRUE(s.Truncated());
    EXPECT_EQ(s.Write("x", 1), 0u);
    s.SetPosition(2);
    EXPECT_EQ(s.Write("XY", 2), 2u);
    EXPECT_EQ(s.Data(), "abXYefghij");
    s.Clear();
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_FALSE(s.Truncated());
    EXPECT_EQ(TMemoryStream().Limit(), 65536u);
}

} // namespace
