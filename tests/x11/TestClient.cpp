// velmora-test-client: opens X windows shaped as a test asks, through commands on standard input,
// and answers each command on standard output once the X server has it, so tests wait for the
// answer instead of sleeping.
//
//   open NAME [title=T] [wmname=T] [ctext=T] [class=INSTANCE,CLASS] [pid=N|none]
//             [type=normal|dialog|utility|dock] [x=N] [y=N] [w=N] [h=N] [min=WxH] [max=WxH]
//             [inc=WxH] [transient=OTHER] [skiptaskbar] [modal] [gtkapp=ID] [kdefile=ID]
//             [icon=WxH,WxH...] [strut=LEFT,RIGHT,TOP,BOTTOM] [velmora] (marked as a Velmora window)
//             [shadow=LEFT,RIGHT,TOP,BOTTOM] (client-side decoration: undecorated, with a shadow)
//             [keys] (prints "key NAME KEYCODE" for every key pressed in it)
//             [nodelete] (no WM_DELETE_WINDOW: the window cannot be asked to close)
//             [staysopen] (answers WM_DELETE_WINDOW by staying open, as an editor whose save
//             question was cancelled; prints "kept NAME")
//             [nofocus] (input hint false and no WM_TAKE_FOCUS: it never takes the keyboard)
//                                                                      -> "ok NAME XID"
//   title NAME T                                                       -> "ok NAME"
//   close NAME                                                         -> "ok NAME"
//   quit
// Values are percent-encoded, so a test can send spaces and any bytes ("%FF", "%0A").
// A WM_DELETE_WINDOW request destroys the window and prints "closed NAME".
#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The one X connection every helper below sends on; main sets it before any command runs.
xcb_connection_t* c;
// The display's first screen: its root parents every window, and its size bounds the struts.
xcb_screen_t* screen;
// Open windows by the name a test gave them; an "open" with a name already in use replaces the
// entry.
std::map<std::string, xcb_window_t> windows;
// Only the close command fills this; a window destroyed on WM_DELETE_WINDOW is not kept for reuse.
std::map<std::string, xcb_window_t> closedWindows;  // by the name the window had
// Whether each window answers WM_DELETE_WINDOW by staying open; main reads it when the request
// comes.
std::map<xcb_window_t, bool> staysOpen;

// Blocks for the server's reply, creating the atom if it does not exist yet; gives XCB_ATOM_NONE
// when no reply comes.
xcb_atom_t atom(const char* name) {
    auto r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

// Each "%" with two hex digits after it becomes one byte, so "a%20b" gives "a b"; every other
// character is copied as it is.
std::string percentDecoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits at the first `sep`, so "300x200" with 'x' gives {300, 200}.
std::pair<std::uint32_t, std::uint32_t> pairOf(const std::string& v, char sep) {
    auto at = v.find(sep);
    return {std::uint32_t(std::stoul(v.substr(0, at))), std::uint32_t(std::stoul(v.substr(at + 1)))};
}

// "10,0,30,0" gives {10, 0, 30, 0}.
std::vector<std::uint32_t> numbers(const std::string& v) {
    std::vector<std::uint32_t> out;
    std::stringstream parts(v);
    for (std::string p; std::getline(parts, p, ',');) out.push_back(std::uint32_t(std::stoul(p)));
    return out;
}

// Replaces the whole property; `count` is in units of `format` bits (8 or 32), not in bytes.
void setProperty(xcb_window_t w, const char* name, xcb_atom_t type, int format, const void* data, std::size_t count) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(name), type, std::uint8_t(format), std::uint32_t(count), data);
}

// Sent as 8-bit data without a terminating NUL.
void setText(xcb_window_t w, const char* name, const char* typeName, const std::string& text) {
    setProperty(w, name, atom(typeName), 8, text.data(), text.size());
}

// Waits until the server has handled everything sent so far.
void syncWithServer() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

// Flushed at once, because the test reads a pipe and would otherwise wait for a full buffer.
void reply(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Options arrive already decoded, with bare flags as empty values. Every property is set before
// the map, so the window manager finds them all when it first sees the window, and the answer
// waits until the server has handled the map.
void open(const std::string& name, const std::map<std::string, std::string>& o) {
    auto get = [&](const char* k) -> const std::string* {
        auto it = o.find(k);
        return it == o.end() ? nullptr : &it->second;
    };
    // Without options the window is at 100,100 and 400x300.
    auto num = [&](const char* k, int d) { return get(k) ? std::stoi(*get(k)) : d; };
    // reuse=NAME: the id of a window closed before, which the server hands out again.
    const xcb_window_t w = get("reuse") ? closedWindows.at(*get("reuse")) : xcb_generate_id(c);
    // The values follow the bit order of the mask: background pixel, then event mask. Key presses
    // are selected only with "keys", which is what lets main print key lines.
    const std::uint32_t values[] = {screen->white_pixel,
                                    XCB_EVENT_MASK_STRUCTURE_NOTIFY | (o.count("keys") ? std::uint32_t(XCB_EVENT_MASK_KEY_PRESS) : 0u)};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, std::int16_t(num("x", 100)), std::int16_t(num("y", 100)),
                      std::uint16_t(num("w", 400)), std::uint16_t(num("h", 300)), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    windows[name] = w;

    // wmname and ctext come later and replace WM_NAME with a STRING or COMPOUND_TEXT one, leaving
    // this _NET_WM_NAME as it is.
    if (auto t = get("title")) {
        setText(w, "_NET_WM_NAME", "UTF8_STRING", *t);
        setText(w, "WM_NAME", "UTF8_STRING", *t);
    }
    if (auto t = get("wmname")) setText(w, "WM_NAME", "STRING", *t);
    if (auto t = get("ctext")) setText(w, "WM_NAME", "COMPOUND_TEXT", *t);
    if (auto cls = get("class")) {
        std::string v = *cls;
        // WM_CLASS holds two NUL-terminated strings: the comma becomes the first NUL and one more
        // is appended, so "app,App" gives "app\0App\0".
        v[v.find(',')] = '\0';
        v += '\0';
        setProperty(w, "WM_CLASS", XCB_ATOM_STRING, 8, v.data(), v.size());
    }
    // Without a pid option the client's own process id is set; "pid=none" leaves the property
    // unset.
    if (auto p = get("pid")) {
        if (*p != "none") {
            std::uint32_t pid = std::uint32_t(std::stoul(*p));
            setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
        }
    } else {
        std::uint32_t pid = std::uint32_t(getpid());
        setProperty(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, 32, &pid, 1);
    }
    if (auto t = get("type")) {
        // "type=dialog" becomes the atom _NET_WM_WINDOW_TYPE_DIALOG; any other value is uppercased
        // the same way.
        std::string typeName = "_NET_WM_WINDOW_TYPE_" + *t;
        for (auto& ch : typeName) ch = char(std::toupper(ch));
        xcb_atom_t type = atom(typeName.c_str());
        setProperty(w, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, 32, &type, 1);
    }
    // Both states go into one property, which is written only when at least one of them is asked
    // for.
    std::vector<xcb_atom_t> states;
    if (get("skiptaskbar")) states.push_back(atom("_NET_WM_STATE_SKIP_TASKBAR"));
    if (get("modal")) states.push_back(atom("_NET_WM_STATE_MODAL"));
    if (!states.empty()) setProperty(w, "_NET_WM_STATE", XCB_ATOM_ATOM, 32, states.data(), states.size());
    // OTHER is looked up among the open windows by name, so it must have been opened before and
    // not closed.
    if (auto t = get("transient")) setProperty(w, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, 32, &windows.at(*t), 1);
    if (auto t = get("gtkapp")) setText(w, "_GTK_APPLICATION_ID", "UTF8_STRING", *t);
    if (auto t = get("kdefile")) setText(w, "_KDE_NET_WM_DESKTOP_FILE", "UTF8_STRING", *t);
    if (get("velmora")) {
        const std::uint32_t one = 1;
        setProperty(w, "_VELMORA_OWN_WINDOW", XCB_ATOM_CARDINAL, 32, &one, 1);
    }

    // WM_SIZE_HINTS as 18 32-bit fields: flags, then x, y, w and h, min size at 5-6, max size at
    // 7-8 and resize increments at 9-10; flags 16, 32 and 64 mark those three pairs.
    std::uint32_t hints[18] = {};
    hints[0] = 1 | 4;  // USPosition | PPosition: keep x and y
    // The comma operator stores the pair and then sets its flag, so "min=200x100" gives
    // hints[5]=200, hints[6]=100 and flags 1|4|16 = 21.
    if (auto v = get("min")) std::tie(hints[5], hints[6]) = pairOf(*v, 'x'), hints[0] |= 16;
    if (auto v = get("max")) std::tie(hints[7], hints[8]) = pairOf(*v, 'x'), hints[0] |= 32;
    if (auto v = get("inc")) std::tie(hints[9], hints[10]) = pairOf(*v, 'x'), hints[0] |= 64;
    setProperty(w, "WM_NORMAL_HINTS", atom("WM_SIZE_HINTS"), 32, hints, 18);

    // Each icon is its width, its height, then width*height ARGB pixels. Every pixel is opaque,
    // with the icon's width in its low bits, so "icon=16x16,32x32" gives 2+256+2+1024 = 1284
    // values, with pixels 0xFF000010 and 0xFF000020.
    if (auto v = get("icon")) {
        std::vector<std::uint32_t> data;
        std::stringstream sizes(*v);
        for (std::string s; std::getline(sizes, s, ',');) {
            auto [iw, ih] = pairOf(s, 'x');
            data.push_back(iw);
            data.push_back(ih);
            data.insert(data.end(), std::size_t(iw) * ih, 0xFF000000u | iw);
        }
        setProperty(w, "_NET_WM_ICON", XCB_ATOM_CARDINAL, 32, data.data(), data.size());
    }
    if (auto v = get("strut")) {
        auto s = numbers(*v);
        // Each strut spans its whole screen edge: left and right from 0 to hMax, top and bottom
        // from 0 to wMax. On 1280x800 that is 0 to 799 and 0 to 1279.
        const std::uint32_t wMax = screen->width_in_pixels - 1u, hMax = screen->height_in_pixels - 1u;
        std::uint32_t partial[12] = {s.at(0), s.at(1), s.at(2), s.at(3), 0, hMax, 0, hMax, 0, wMax, 0, wMax};
        setProperty(w, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL, 32, partial, 12);
    }
    if (auto v = get("shadow")) {
        auto s = numbers(*v);
        std::uint32_t extents[4] = {s.at(0), s.at(1), s.at(2), s.at(3)};
        setProperty(w, "_GTK_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 32, extents, 4);
        // Motif hints: flags 2 says the decorations field counts, and decorations 0 asks for no
        // title bar or border.
        const std::uint32_t motif[5] = {2 /* decorations field set */, 0, 0 /* none */, 0, 0};
        setProperty(w, "_MOTIF_WM_HINTS", atom("_MOTIF_WM_HINTS"), 32, motif, 5);
    }
    // Written for every window, false unless "staysopen" is given.
    staysOpen[w] = get("staysopen") != nullptr;
    if (get("nofocus")) {
        // Nine WM_HINTS fields: flags 1 makes the input field count, and the input field is 0.
        // WM_PROTOCOLS below never lists WM_TAKE_FOCUS.
        const std::uint32_t wmHints[9] = {1 /* InputHint */, 0 /* no input */};
        setProperty(w, "WM_HINTS", XCB_ATOM_WM_HINTS, 32, wmHints, 9);
    }
    // WM_DELETE_WINDOW is the only protocol listed; with "nodelete" WM_PROTOCOLS is left unset.
    if (!get("nodelete")) {
        xcb_atom_t deleteWindow = atom("WM_DELETE_WINDOW");
        setProperty(w, "WM_PROTOCOLS", XCB_ATOM_ATOM, 32, &deleteWindow, 1);
    }
    xcb_map_window(c, w);
    // The XID in the answer is printed in decimal, after the server has handled the map request.
    syncWithServer();
    reply("ok " + name + " " + std::to_string(w));
}

// Runs one input line; returns false only for "quit", which ends main.
bool command(const std::string& line) {
    std::istringstream in(line);
    std::string verb, name;
    in >> verb >> name;
    if (verb == "quit") return false;
    if (verb == "open") {
        std::map<std::string, std::string> options;
        for (std::string word; in >> word;) {
            auto eq = word.find('=');
            // A bare word becomes a flag with an empty value, and only values are percent-decoded.
            // When a key repeats, the last one wins.
            options[word.substr(0, eq)] = eq == std::string::npos ? "" : percentDecoded(word.substr(eq + 1));
        }
        open(name, options);
        return true;
    }
    // Title and close need an open window, so an unknown name answers "error NAME" before the verb
    // is checked.
    auto it = windows.find(name);
    if (it == windows.end()) {
        reply("error " + name);
        return true;
    }
    if (verb == "title") {
        std::string text;
        in >> text;
        // Only _NET_WM_NAME changes; WM_NAME keeps what open set.
        setText(it->second, "_NET_WM_NAME", "UTF8_STRING", percentDecoded(text));
    } else if (verb == "close") {
        xcb_destroy_window(c, it->second);
        // The destroyed XID is kept under its old name for a later "reuse=NAME".
        closedWindows[it->first] = it->second;
        windows.erase(it);
    } else {
        reply("error " + verb);
        return true;
    }
    syncWithServer();
    reply("ok " + name);
    return true;
}

}  // namespace

int main() {
    // A null display name makes xcb use the DISPLAY environment variable.
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "velmora-test-client: cannot open the display\n");
        return 1;
    }
    screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Interned once, then compared with every client message.
    const xcb_atom_t protocols = atom("WM_PROTOCOLS"), deleteWindow = atom("WM_DELETE_WINDOW");
    // Input bytes not yet ended by a newline, so a command split across reads waits here for its
    // end.
    std::string pending;
    for (;;) {
        pollfd fds[] = {{0, POLLIN, 0}, {xcb_get_file_descriptor(c), POLLIN, 0}};
        // Drains events xcb has already queued before blocking, because poll does not wake for
        // data xcb has already read.
        while (auto* e = xcb_poll_for_event(c)) {
            // The high bit marks events delivered by SendEvent, the way a window manager's delete
            // request arrives, so it is masked off.
            if ((e->response_type & 0x7F) == XCB_KEY_PRESS) {
                auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
                for (const auto& [name, w] : windows)
                    if (w == k->event) reply("key " + name + " " + std::to_string(k->detail));
            }
            if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                // For WM_PROTOCOLS messages, data32[0] holds the protocol asked for.
                if (m->type == protocols && m->data.data32[0] == deleteWindow) {
                    for (auto it = windows.begin(); it != windows.end(); ++it) {
                        if (it->second != m->window) continue;
                        if (staysOpen[m->window]) {
                            reply("kept " + it->first);
                            break;
                        }
                        // The sync puts the destroy on the server before "closed" is printed. The
                        // loop breaks right after erase, so the erased iterator is never used
                        // again.
                        xcb_destroy_window(c, m->window);
                        syncWithServer();
                        reply("closed " + it->first);
                        windows.erase(it);
                        break;
                    }
                }
            }
            std::free(e);
        }
        // Sends the requests left from the last commands before poll blocks.
        xcb_flush(c);
        if (xcb_connection_has_error(c)) return 1;
        // A failed poll, such as one broken by a signal, retries the loop.
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            ssize_t n = read(0, buffer, sizeof buffer);
            // The end of input or a read error ends the process; closing the pipe is how
            // TestClientProcess stops it.
            if (n <= 0) return 0;
            pending.append(buffer, std::size_t(n));
            // Runs each complete line in order; a partial tail stays in pending.
            for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                if (!command(line)) return 0;
            }
        }
    }
}
