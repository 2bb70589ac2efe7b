// What the backend makes of bytes other clients put on their windows: text, extents, struts,
// icons and desktop entries. No window manager needed; compound text needs a bare X server, as
// libX11 names its encoding by atom.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "x11/DesktopEntries.h"
#include "x11/TestDesktop.h"
#include "x11/TextDecoding.h"
#include "x11/X11Geometry.h"

namespace corvane::x11 {
namespace {

// Copies every byte, embedded NULs included when the string was built with an explicit length.
std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// Each byte of an invalid, overlong, cut-short or surrogate sequence becomes one U+FFFD (EF BF
// BD): two for the overlong and cut-short cases, three for the surrogate; control characters
// vanish.
TEST(TextDecoding, YieldsCleanUtf8) {
    struct Case {
        std::string in;
        TextEncoding encoding;
        std::string expected;
    };
    for (const auto& c : std::vector<Case>{
             {"Caf\xC3\xA9", TextEncoding::utf8, "Caf\xC3\xA9"},
             {"a\xFF" "b", TextEncoding::utf8, "a\xEF\xBF\xBD" "b"},             // invalid byte
             {"\xC0\xAF", TextEncoding::utf8, "\xEF\xBF\xBD\xEF\xBF\xBD"},       // overlong '/'
             {"x\xE2\x82", TextEncoding::utf8, "x\xEF\xBF\xBD\xEF\xBF\xBD"},     // cut short
             {"line\nbreak\ttab\x1B", TextEncoding::utf8, "linebreaktab"},       // controls dropped
             {"\xED\xA0\x80", TextEncoding::utf8, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate, like overlong
             {"Caf\xE9", TextEncoding::latin1, "Caf\xC3\xA9"},
         }) {
        auto in = bytes(c.in);
        EXPECT_EQ(decodeText(in, c.encoding), c.expected) << c.in;
    }
}

TEST(TextDecoding, CompoundTextInEveryCharsetXlibClientsWrite) {
    // mkdtemp replaces the X's in place, so the array must be writable and is then the folder's
    // path.
    char folder[] = "/tmp/velmora-ctext-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    std::string error;
    auto server = testing::XServer::start(std::filesystem::path(folder) / "xvfb.log", error);
    // Without a private server the test skips, unless mustRunRealX makes that a failure.
    if (!server) {
        if (testing::mustRunRealX()) FAIL() << error;
        GTEST_SKIP() << error;
    }
    auto decoder = CompoundTextDecoder::open(server->display());
    ASSERT_TRUE(decoder);
    struct Case {
        std::string in;  // as libX11 encodes the title for xterm -T
        std::string expected;
    };
    // The cases cover plain Latin-1, escape-switched charsets, UTF-8 segments including one never
    // closed, and control, C1 and NUL bytes, which are dropped.
    for (const auto& c : std::vector<Case>{
             {"Caf\xE9", "Café"},
             {"\x1B-L\xBF\xE0\xD8\xD2\xD5\xE2 \x1B$(BF|K\\\x1B(B \x1B-b\xA4", "Привет 日本 €"},  // UTF-8 locale
             {"\x1B-L\xBF\xE0\xD8\xD2\xD5\xE2 \x1B$(AHU1>\x1B(B \x1B-b\xA4", "Привет 日本 €"},  // C locale: GB 2312
             {"Gr\xFC\xDF" "e \x1B%G\xE2\x80\x94\x1B%@ \x1B-F\xD9", "Grüße — Ω"},
             {"\x1B$(CGQ19>n\x1B(B \x1B-H\xF2\xE1\xF8\xE9\xFA \x1B-T\xE4\xB7\xC2", "한국어 עברית ไทย"},
             {"\x1B$(B\x30\x42", "安"},
             {"a\x1B%G\xE2\x82\xAC\x1B%@b", "a€b"},
             {"\x1B%G\xF0\x9F\x98\x80", "😀"},                 // unterminated UTF-8 segment
             {"tab\there\nx\x85y\x1B", "tabherexy"},           // controls dropped, C1 too
             {std::string("one\0two", 7), "onetwo"},
         })
        EXPECT_EQ(decoder->decode(bytes(c.in)), c.expected) << c.in;
    server.reset();
    // Opened earlier, it converts without the server.
    EXPECT_EQ(decoder->decode(bytes("\x1B-F\xD9")), "Ω");
    // Removes the server log along with the folder.
    std::filesystem::remove_all(folder);
}

TEST(X11Geometry, FrameAddsDecorationAndRemovesShadow) {
    const Rect client(101, 120, 400, 300);
    // Decoration left 1, right 1, top 20, bottom 5 grows the client: x 101 − 1 = 100, y 120 − 20 =
    // 100, width 400 + 2 = 402, height 300 + 25 = 325. Shadow shrinks instead: 50 + 20, 50 + 15,
    // 440 − 40, 340 − 40.
    EXPECT_EQ(outerFrame(client, {1, 1, 20, 5}, {}), Rect(100, 100, 402, 325));
    EXPECT_EQ(outerFrame(Rect(50, 50, 440, 340), {}, {20, 20, 15, 25}), Rect(70, 65, 400, 300));
    // The request for a frame gives that frame back.
    const Extents decoration{1, 1, 20, 5}, shadow{};
    // requestedClientSize undoes outerFrame: 402 × 325 less the decoration is 400 × 300.
    const Size size = requestedClientSize({402, 325}, decoration, shadow);
    EXPECT_EQ(size, (Size{400, 300}));
    // The shadow's left 20 and top 15 come off: 70 − 20 = 50, 65 − 15 = 50.
    EXPECT_EQ(requestedPosition({70, 65}, {20, 20, 15, 25}), (Point{50, 50}));
    // Fewer than four values, or a value of 0xFFFFFFFF, give no extents.
    EXPECT_FALSE(parseExtents(std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_FALSE(parseExtents(std::vector<std::uint32_t>{1, 2, 3, 0xFFFFFFFF}));
}

TEST(X11Geometry, UsableFrameSubtractsStrutsReachingTheMonitor) {
    const Size root{2560, 1024};
    const Rect left(0, 0, 1280, 1024), right(1280, 0, 1280, 1024);
    // parseStrut takes the twelve-value partial form first, the four-value plain form second; the
    // partial form holds left, right, top, bottom, then start and end pairs for those edges.
    auto partial = [&](std::vector<std::uint32_t> v) { return *parseStrut(v, {}, root); };
    // A top panel across the left monitor only, a bottom panel across both.
    const Strut topLeft = partial({0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0});
    const Strut bottom = partial({0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 2559});
    // Left monitor loses 30 at the top and 40 at the bottom: 1024 − 70 = 954; the right monitor
    // only loses the bottom 40: 984.
    EXPECT_EQ(usableFrame(left, root, {topLeft, bottom}), Rect(0, 30, 1280, 954));
    EXPECT_EQ(usableFrame(right, root, {topLeft, bottom}), Rect(1280, 0, 1280, 984));
    // A plain strut spans its whole edge; a right-edge strut does not reach the left monitor.
    const Strut rightEdge = *parseStrut({}, std::vector<std::uint32_t>{0, 64, 0, 0}, root);
    EXPECT_EQ(usableFrame(left, root, {rightEdge}), left);
    // The plain right strut of 64 starts at 2560 − 64 = 2496, inside the right monitor, which
    // keeps 1216 of its 1280.
    EXPECT_EQ(usableFrame(right, root, {rightEdge}), Rect(1280, 0, 1216, 1024));
    // A strut that would swallow the monitor is ignored rather than giving an empty frame.
    EXPECT_EQ(usableFrame(left, root, {partial({0, 0, 5000, 0, 0, 0, 0, 0, 0, 2559, 0, 0})}), left);
    // A strut of all zeros is none.
    EXPECT_FALSE(parseStrut(std::vector<std::uint32_t>{0, 0, 0, 0}, {}, root));
}

TEST(X11Geometry, PickIconTakesLargestWithinBoundAndSurvivesLies) {
    // Builds one icon entry: width, height, then width × height pixels, each set to the width so
    // the picked entry can be told apart.
    auto icon = [](std::uint32_t w, std::uint32_t h) {
        std::vector<std::uint32_t> v{w, h};
        v.insert(v.end(), std::size_t(w) * h, w);
        return v;
    };
    auto join = [](std::vector<std::vector<std::uint32_t>> parts) {
        std::vector<std::uint32_t> out;
        for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // 256 × 256 is over the bound, so the largest within it, 48, wins over 16.
    auto picked = pickIcon(join({icon(16, 16), icon(256, 256), icon(48, 48)}));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->width, 48);
    EXPECT_FALSE(picked->isNull());
    // A size claiming more pixels than the data holds ends the walk; what came before still counts.
    auto lying = join({icon(16, 16), std::vector<std::uint32_t>{1000, 1000, 1, 2, 3}});
    ASSERT_TRUE(pickIcon(lying));
    EXPECT_EQ(pickIcon(lying)->width, 16);
    // Sizes whose product cannot be held give nothing, as do a lone value and a list whose only
    // icon is over the bound.
    EXPECT_FALSE(pickIcon(std::vector<std::uint32_t>{0xFFFFFFFF, 0xFFFFFFFF}));
    EXPECT_FALSE(pickIcon(std::vector<std::uint32_t>{7}));
    EXPECT_FALSE(pickIcon(icon(256, 256)));
}

TEST(DesktopEntries, IdentifiersAreSafeForPaths) {
    // Spaces and dots are allowed; empty names, slashes, "..", control characters and a
    // 256-character name are not.
    for (auto ok : {"org.gnome.Nautilus", "xterm", "code-oss", "a b"}) EXPECT_TRUE(isSafeIdentifier(ok)) << ok;
    for (const auto& bad : std::vector<std::string>{"", "../evil", "a/b", "..", "tab\there", "nl\n", std::string(256, 'a')})
        EXPECT_FALSE(isSafeIdentifier(bad)) << bad;
}

// Bare names are theme names; a path must be absolute and lead to a small regular file with a PNG,
// SVG or XPM extension, so directories, devices, pipes, other extensions and oversized files fail.
TEST(DesktopEntries, IconNamesAreThemeNamesOrSmallImageFiles) {
    const auto dir = std::filesystem::temp_directory_path() / ("velmora-icons-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "folder.png");
    for (const char* name : {"app.png", "app.svg", "app.xpm", "app.txt"}) std::ofstream(dir / name) << "x";
    std::ofstream(dir / "huge.png").close();
    // The file is grown to one byte past 4 MiB without writing any data.
    std::filesystem::resize_file(dir / "huge.png", 4 * 1024 * 1024 + 1);
    std::filesystem::create_symlink("/dev/zero", dir / "device.png");
    // A named pipe that would block a reader, given an accepted extension.
    ASSERT_EQ(mkfifo((dir / "pipe.svg").c_str(), 0600), 0);
    const std::string p = dir.string() + "/";
    for (const auto& ok : std::vector<std::string>{"firefox", "org.gnome.Files", "legacy.png", "a b", p + "app.png",
                                                   p + "app.svg", p + "app.xpm"})
        EXPECT_TRUE(isUsableIconName(ok)) << ok;
    for (const auto& bad : std::vector<std::string>{"", "icons/app", "../app", "tab\tx", "nl\n", "del\x7F",
                                                    std::string(1025, 'a'), "relative/app.png", p + "missing.png",
                                                    p + "app.txt", p + "folder.png", p + "device.png",
                                                    p + "pipe.svg", p + "huge.png"})
        EXPECT_FALSE(isUsableIconName(bad)) << bad;
    std::filesystem::remove_all(dir);
}

TEST(DesktopEntries, ParsesNameLocaleExecAndVisibility) {
    const char* text =
        "# comment\n[Desktop Entry]\nType=Application\nName=Files\nName[de]=Dateien\nName[de_AT]=Dateien AT\n"
        "Icon=org.gnome.Files\nStartupWMClass=Nautilus\nExec=nautilus --new-window \"a b\" %U 100%%\n"
        "[Desktop Action new]\nName=Other\n";
    // de_DE picks Name[de]; de_AT prefers the exact Name[de_AT]; C falls back to plain Name. Name
    // in the later action group does not override.
    auto e = parseDesktopEntry("org.gnome.Nautilus", text, "de_DE.UTF-8");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "Dateien");
    EXPECT_EQ(parseDesktopEntry("x", text, "de_AT.UTF-8")->name, "Dateien AT");
    EXPECT_EQ(parseDesktopEntry("x", text, "C")->name, "Files");
    EXPECT_EQ(e->icon, "org.gnome.Files");
    // An Icon value holding the escape \n is dropped while the entry itself is kept.
    EXPECT_FALSE(parseDesktopEntry("x", "[Desktop Entry]\nType=Application\nName=A\nIcon=a\\nb\n", "C")->icon);
    EXPECT_EQ(e->startupWMClass, "Nautilus");
    // Exec is kept as written, quotes, field codes and %% included.
    EXPECT_EQ(e->exec, "nautilus --new-window \"a b\" %U 100%%");
    EXPECT_FALSE(e->noDisplay);
    const auto menuless = parseDesktopEntry("x", "[Desktop Entry]\nType=Application\nName=A\nIcon=a\nNoDisplay=true\n", "C");
    ASSERT_TRUE(menuless);  // still names its windows
    EXPECT_EQ(menuless->name, "A");
    EXPECT_EQ(menuless->icon, "a");
    EXPECT_TRUE(menuless->noDisplay);
    // Hidden entries, types other than Application and files without a Desktop Entry group give
    // nothing.
    EXPECT_FALSE(parseDesktopEntry("x", "[Desktop Entry]\nType=Application\nName=A\nHidden=true\n", "C"));
    EXPECT_FALSE(parseDesktopEntry("x", "[Desktop Entry]\nType=Link\nName=A\n", "C"));
    EXPECT_FALSE(parseDesktopEntry("x", "[Other]\nType=Application\nName=A\n", "C"));
}

TEST(DesktopEntries, EarlierFolderWinsAndClassesResolve) {
    const auto base = std::filesystem::temp_directory_path() / ("velmora-entries-" + std::to_string(getpid()));
    const auto user = base / "user", system = base / "system";
    std::filesystem::create_directories(user);
    std::filesystem::create_directories(system / "kde4");
    auto write = [](const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; };
    write(user / "editor.desktop", "[Desktop Entry]\nType=Application\nName=Mine\nExec=editor\n");
    write(system / "editor.desktop", "[Desktop Entry]\nType=Application\nName=System\nExec=editor\n");
    write(system / "hidden.desktop", "[Desktop Entry]\nType=Application\nName=H\n");
    write(user / "hidden.desktop", "[Desktop Entry]\nType=Application\nName=H\nHidden=true\n");
    write(system / "kde4" / "konsole.desktop",
          "[Desktop Entry]\nType=Application\nName=Konsole\nStartupWMClass=KonsoleWindow\n");
    // Folders are given in priority order: an id found in an earlier folder masks the same id in
    // later ones.
    DesktopEntries entries({user, system}, "C");
    ASSERT_TRUE(entries.byId("editor"));
    EXPECT_EQ(entries.byId("editor")->name, "Mine");
    // The .desktop suffix is optional; both lookups find the same entry.
    EXPECT_EQ(entries.byId("editor.desktop"), entries.byId("editor"));
    // The user's Hidden copy masks the system entry rather than being skipped.
    EXPECT_FALSE(entries.byId("hidden"));  // hidden by the user folder
    // A file in a subfolder gets the folder prefixed with a dash, and is matched through its
    // StartupWMClass.
    EXPECT_EQ(entries.byWindowClass("konsole", "KonsoleWindow")->id, "kde4-konsole");
    // Without StartupWMClass, the class matches the file name regardless of case.
    EXPECT_EQ(entries.byWindowClass("editor", "Editor")->id, "editor");  // file name, any case
    EXPECT_FALSE(entries.byWindowClass("nothing", "Nothing"));
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace corvane::x11
