// TLS for the browser build's endpoints: certificate files checked with one clear
// line each, and WebSockets over TLS between websocketpp peers on 127.0.0.1, with a
// throwaway self-signed certificate made at test time by Debian's openssl.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "net/websocket/tls.h"
#include "net/websocket/ws_io.h"

namespace {
namespace fs = std::filesystem;
using net::TlsFiles;

// Returns the command's exit code, or -1 if it could not be run or was ended by a signal. Real
// exit codes are 0 to 255, so -1 is never mistaken for one.
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
}

class TlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tls-test-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // The server uses "a", while "b" is equally valid but unrelated, for the mismatch and
        // wrong-trust cases. Skipping here also skips the test body, but TearDown still runs.
        if (!MakeCertificate("a") || !MakeCertificate("b"))
            GTEST_SKIP() << "openssl cannot make a test certificate (scripts/setup-deps.sh)";
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, so a failed cleanup does not fail the test.
        fs::remove_all(dir, ec);
    }
    bool MakeCertificate(const std::string& name) {
        return Shell("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1"
                   " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                   Path(name + "-key.pem") + " -out " + Path(name + "-cert.pem") +
                   " >/dev/null 2>&1") == 0;
    }
    std::string Path(const std::string& file) const { return (dir / file).string(); }
    // Only builds the two paths. The files exist because SetUp ran MakeCertificate with the same
    // name.
    TlsFiles Files(const std::string& name) const {
        return {Path(name + "-cert.pem"), Path(name + "-key.pem")};
    }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(dir / file) << text;
    }
    fs::path dir;
};

TEST_F(TlsTest, BadCertificateFilesAreNamedInOneLine) {
    Write("empty.pem", "");
    // The PEM frame is right but the body is not, so the file can be read and the check has to
    // fail on parsing it.
    Write("junk.pem", "-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n");
    const TlsFiles good = Files("a");
    // Every bad row keeps at least one good file, so the message has to name the one at fault. In
    // the last two rows the key file is first a certificate, then a valid key from the other pair.
    const struct {
        TlsFiles files;
        std::string says;
    } cases[] = {
        {good, ""},
        {{good.certFile, ""}, "needs both a certificate file and a key file"},
        {{Path("missing.pem"), good.keyFile}, "cannot read the TLS certificate file " + Path("missing.pem")},
        {{good.certFile, Path("empty.pem")}, "cannot read the TLS key file " + Path("empty.pem")},
        {{Path("junk.pem"), good.keyFile}, Path("junk.pem") + " is not a PEM certificate chain"},
        {{good.certFile, good.certFile}, good.certFile + " is not a PEM private key"},
        {{good.certFile, Files("b").keyFile}, "does not belong to the certificate in " + good.certFile},
    };
    for (const auto& c : cases) {
        const std::string got = net::CheckTlsFiles(c.files);
        // An empty `says` marks the good pair and needs its own branch: find("") matches any text,
        // so an unwanted error would go unnoticed.
        if (c.says.empty()) {
            EXPECT_EQ(got, "");
        } else {
            EXPECT_NE(got.find(c.says), std::string::npos) << got;
            EXPECT_EQ(got.find('\n'), std::string::npos) << "one line: " << got;
        }
    }
}

TEST_F(TlsTest, TheServerRefusesToStartWithABadCertificate) {
    const std::string err = Path("stderr.txt");
    // The key file is real and only the certificate is missing. stdout is thrown away and stderr
    // goes to a file, so the line count below covers error output alone.
    const int code = Shell(std::string(ROOM_SERVER_BIN) +
                         " --config none --bind 127.0.0.1 --name-port 0 --region local:0"
                         " --http-port -1 --tls-cert " + Path("missing.pem") + " --tls-key " +
                         Files("a").keyFile + " >/dev/null 2>" + err);
    EXPECT_EQ(code, 2);
    std::ifstream in(err);
    std::string line, all;
    int lines = 0;
    // getline also returns a last line without a newline, so unfinished output is counted too.
    while (std::getline(in, line)) {
        ++lines;
        all += line;
    }
    EXPECT_EQ(lines, 1) << all;
    EXPECT_NE(all.find("cannot read the TLS certificate file " + Path("missing.pem")),
              std::string::npos)
        << all;
}

TEST_F(TlsTest, SecureWebSocketsCarryMessagesToAClientThatTrustsTheCertificate) {
    net::wsio::Server server;
    std::string error;
    ASSERT_TRUE(server.SetTls(Files("a"), &error)) << error;
    // Port 0 lets the system choose a free port. The tag 7 identifies this listener: Port(7) looks
    // up the chosen port, and events from its connections carry the same tag.
    ASSERT_TRUE(server.Listen("127.0.0.1", 0, 7, &error)) << error;
    const std::string url = "wss://127.0.0.1:" + std::to_string(server.Port(7)) + "/";

    // Pumps both sides until `done` or a few seconds pass.
    std::vector<net::wsio::Event> got, heard;
    // Events are collected only by polling, and both ends live in this one thread, so each round
    // polls both. The condition is tested once more after the deadline, so that events from the
    // last round still count.
    auto pump = [&](net::wsio::Client& c, const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < end) {
            server.Poll(got);
            c.Poll(heard);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    auto has = [](const std::vector<net::wsio::Event>& evs, net::wsio::Event::Kind k) {
        for (const auto& e : evs)
            if (e.kind == k) return true;
        return false;
    };
    using Kind = net::wsio::Event::Kind;

    net::wsio::Client trusting;
    // A self-signed certificate has no issuer to vouch for it, so the client is given that very
    // certificate as its trust anchor before it connects.
    trusting.SetTrustedCertificate(Files("a").certFile);
    ASSERT_TRUE(trusting.Connect(url, &error)) << error;
    // The two ends finish the handshake at different moments, so both are awaited before anything
    // is sent.
    ASSERT_TRUE(pump(trusting, [&] { return trusting.IsOpen() && has(got, Kind::Open); }));
    EXPECT_TRUE(trusting.Send({1, 2, 3}));
    ASSERT_TRUE(pump(trusting, [&] { return has(got, Kind::Message); }));
    // The server addresses its reply by the connection id found in the message event. The wait
    // above guarantees that there is such an event.
    uint64_t conn = 0;
    for (const auto& e : got)
        if (e.kind == Kind::Message) {
            EXPECT_EQ(e.data, (std::vector<uint8_t>{1, 2, 3}));
            EXPECT_EQ(e.tag, 7);
            conn = e.conn;
        }
    EXPECT_TRUE(server.Send(conn, {9}));
    ASSERT_TRUE(pump(trusting, [&] { return has(heard, Kind::Message); }));
    trusting.Close();

    // A client that trusts another certificate, and one speaking plain ws://, never open.
    for (const std::string& how : {std::string("other"), std::string("plain")}) {
        // The first connection left an Open event in `got`, which would make the check below fail
        // for clients that never opened.
        got.clear();
        heard.clear();
        net::wsio::Client c;
        c.SetTrustedCertificate(Files("b").certFile);
        const std::string to = how == "plain" ? "ws" + url.substr(3) : url;
        // Connect succeeds even here because it only begins the attempt. The refusal comes later,
        // as a Close event.
        ASSERT_TRUE(c.Connect(to, &error)) << error;
        EXPECT_TRUE(pump(c, [&] { return has(heard, Kind::Close); })) << how;
        EXPECT_FALSE(c.IsOpen()) << how;
        EXPECT_FALSE(has(got, Kind::Open)) << how;
    }
}

}  // namespace
