/*
 * Turns a `velmora` command line into one call on the running instance's control interface over
 * the session bus, then prints the reply. `run` first checks the arguments with `callFor`, which
 * maps each verb to a method name and argument list. Only after that does it touch the bus, so
 * usage errors need no session. The `list` table goes through `printListing`. Other replies are
 * printed as raw text. The `watch` verb takes another path: it subscribes to the interface's
 * signals and uses `printState` to print the current state in the same JSON form. `SignalPrinter`
 * then prints each later signal until the service disappears.
 */
#include "ControlClient.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <algorithm>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>
#include <variant>

#include "ControlService.h"
#include "core/L10n.h"

namespace corvane::ControlClient {

namespace {

// One command-line verb. `name` is matched exactly against the first word, `usage` is printed as
// is, and `description` goes through `L10n::text`.
struct Verb {
    std::string_view name;
    const char* usage;
    const char* description;  // an L10n key
};

// `printVerbs` prints the verbs in this order. `callFor` falls through to `OpenSwitcher` for any
// name it has no branch for, so a new verb here also needs its own branch there.
constexpr Verb verbs[] = {
    {"list", "list [--json]", "print the groups and the windows Velmora can group (--json: as one JSON object)"},
    {"group", "group WINDOW...", "make a group of the windows, in this order"},
    {"add", "add WINDOW --to GROUP [--before WINDOW]", "add a window to a group, at the end or in front of a member"},
    {"detach", "detach WINDOW", "take a window out of its group"},
    {"tab", "tab next|prev|N", "show the next, previous or Nth tab of the group in focus"},
    {"layout", "layout REGION [WINDOW|GROUP]", "lay out a group or a window (the active one by default): left-half, right-third, fill, ..."},
    {"show", "show GROUP", "show a group"},
    {"minimise", "minimise GROUP", "minimise a group"},
    {"close", "close GROUP", "close a group's windows, asking first as the settings say"},
    {"rename", "rename GROUP NAME", "rename a group"},
    {"undo", "undo", "undo the last grouping step"},
    {"watch", "watch", "print one JSON line per change until Velmora quits"},
    {"settings", "settings", "open the settings window"},
    {"switcher", "switcher", "open the window switcher"},
};

// Does a linear search on `name`. It returns a pointer into `verbs`, or nullptr for an unknown
// word.
const Verb* verbNamed(std::string_view name) {
    const auto found = std::ranges::find(verbs, name, &Verb::name);
    return found == std::end(verbs) ? nullptr : found;
}

// An empty `method` tells `run` to hand over to `watch` instead of making a call.
struct Call {
    QString method;  // none: watch the signals
    QVariantList arguments;
};

// The method a verb calls, or what is wrong with its arguments.
std::variant<Call, std::string> callFor(const Verb& verb, QStringList rest) {
    // `rest` is taken by value because the `layout` branch appends the default target to it.
    const std::string usage = std::string("usage: velmora ") + verb.usage;
    auto strings = [](const QStringList& list) {
        QVariantList out;
        for (const auto& s : list) out << s;
        return out;
    };
    auto exactly = [&](const char* method, qsizetype count) -> std::variant<Call, std::string> {
        if (rest.size() != count) return usage;
        return Call{QString::fromLatin1(method), strings(rest)};
    };
    const std::string_view name = verb.name;
    if (name == "list") {
        // Both `list` and `list --json` call `List` with no arguments. The flag only decides in
        // `run` whether the JSON is printed raw or as a table.
        if (!rest.isEmpty() && rest != QStringList{QStringLiteral("--json")}) return usage;
        return Call{QStringLiteral("List"), {}};
    }
    if (name == "watch") return exactly("", 0);
    if (name == "group") {
        if (rest.isEmpty()) return usage;
        // The whole list goes in as a single string-list argument, so `Group` receives every name
        // in one call.
        return Call{QStringLiteral("Group"), {rest}};
    }
    if (name == "add") {
        QString window, group, before;
        // Each of `--to` and `--before` may appear once, and each must be followed by a value. One
        // bare word becomes the window. Anything else gives usage. For example, `add 0x1 --to Work
        // --before 0x2` becomes Add("0x1", "Work", "0x2"). Without `--before`, an empty string is
        // sent, which the service reads as appending at the end.
        for (qsizetype i = 0; i < rest.size(); ++i) {
            const bool hasValue = i + 1 < rest.size();
            if (rest[i] == QLatin1String("--to") && hasValue && group.isEmpty())
                group = rest[++i];
            else if (rest[i] == QLatin1String("--before") && hasValue && before.isEmpty())
                before = rest[++i];
            else if (window.isEmpty() && !rest[i].startsWith(QLatin1String("--")))
                window = rest[i];
            else
                return usage;
        }
        if (window.isEmpty() || group.isEmpty()) return usage;
        return Call{QStringLiteral("Add"), {window, group, before}};
    }
    if (name == "tab") {
        if (rest.size() != 1) return usage;
        if (rest[0] == QLatin1String("next")) return Call{QStringLiteral("NextTab"), {}};
        if (rest[0] == QLatin1String("prev")) return Call{QStringLiteral("PreviousTab"), {}};
        bool number = false;
        const int n = rest[0].toInt(&number);
        // For example, "0" or "third" ends up here, because tabs are counted from 1.
        if (!number || n < 1) return "\"" + rest[0].toStdString() + "\" is not next, prev or a tab number from 1";
        return Call{QStringLiteral("SelectTab"), {n}};
    }
    if (name == "layout") {
        // A missing target becomes "active". The method takes the target first and the region
        // second, so `layout left-half` becomes Layout("active", "left-half").
        if (rest.size() == 1) rest << QStringLiteral("active");
        if (rest.size() != 2) return usage;
        return Call{QStringLiteral("Layout"), {rest[1], rest[0]}};
    }
    if (name == "detach") return exactly("Detach", 1);
    if (name == "show") return exactly("Show", 1);
    if (name == "minimise") return exactly("Minimise", 1);
    if (name == "close") return exactly("Close", 1);
    if (name == "rename") return exactly("Rename", 2);
    if (name == "undo") return exactly("Undo", 0);
    if (name == "settings") return exactly("OpenSettings", 0);
    return exactly("OpenSwitcher", 0);
}

// Titles and names come from other programs: one line each, whatever they hold.
std::string oneLine(const std::string& text) {
    std::string out;
    // Bytes below 0x20 and DEL become spaces, which keeps the tab-separated listing one row per
    // item. Bytes from 0x80 up pass through, so UTF-8 text stays intact.
    for (unsigned char c : text) out += c < 0x20 || c == 0x7f ? ' ' : char(c);
    return out;
}

std::string hexNumber(const nlohmann::json& number) {
    // Windows without an X number are null in the listing and print as "-". For example, 4194311
    // prints as "0x00400007".
    if (!number.is_number_unsigned()) return "-";
    std::ostringstream out;
    out << "0x" << std::hex << std::setw(8) << std::setfill('0') << number.get<std::uint32_t>();
    return out.str();
}

void printListing(const nlohmann::json& listing, std::ostream& out) {
    std::map<std::string, const nlohmann::json*> windows;
    // Indexes the windows by their printed number so that each group's member lines can show the
    // application and title.
    for (const auto& w : listing.at("windows")) windows[hexNumber(w.at("window"))] = &w;
    auto windowLine = [&](const nlohmann::json& number, const char* mark) {
        const auto key = hexNumber(number);
        const auto found = windows.find(key);
        out << mark << key;
        // A member number with no matching window entry prints the number alone.
        if (found != windows.end())
            out << '\t' << oneLine(found->second->at("application").get<std::string>()) << '\t'
                << oneLine(found->second->at("title").get<std::string>());
        out << '\n';
    };
    for (const auto& g : listing.at("groups")) {
        out << g.at("id").get<std::string>() << '\t' << oneLine(g.at("name").get<std::string>()) << '\t' << g.at("windows").size() << " tabs"
            << (g.at("minimised").get<bool>() ? "\tminimised" : "") << '\n';
        // The selected member is marked with `*`. Members are indented under their group's line.
        for (const auto& number : g.at("windows")) windowLine(number, number == g.at("selected") ? "  * " : "    ");
    }
    // Windows outside any group come last, with no indentation.
    for (const auto& w : listing.at("windows"))
        if (w.at("group").is_null()) windowLine(w.at("window"), "");
}

QDBusMessage callVelmora(QDBusConnection& bus, const QString& service, const Call& call) {
    auto message = QDBusMessage::createMethodCall(service, ControlBus::path, ControlBus::interface, call.method);
    message.setArguments(call.arguments);
    // Turns off bus activation, so a call to a service that isn't running fails instead of
    // starting one.
    message.setAutoStartService(false);
    return bus.call(message);
}

// Prints each signal of the interface as one JSON line, named by its arguments.
class SignalPrinter : public QObject {
    Q_OBJECT

public:
    explicit SignalPrinter(std::ostream& out) : out_(out) {}

    void print(const QString& signal, const QVariantList& arguments) {
        // Gives the JSON key for each signal argument, by position. Signals not listed are
        // ignored, and arguments beyond the names are dropped.
        static const std::map<QString, std::vector<const char*>> argumentNames{
            {QStringLiteral("GroupsChanged"), {}},
            {QStringLiteral("TabSelected"), {"group", "name", "window", "tab", "tabs"}},
            {QStringLiteral("GroupFocused"), {"group", "name", "window", "tab", "tabs"}},
            {QStringLiteral("GroupShown"), {"group"}},
            {QStringLiteral("GroupHidden"), {"group"}},
            {QStringLiteral("StatusChanged"), {"status"}},
        };
        const auto names = argumentNames.find(signal);
        if (names == argumentNames.end()) return;
        // `ordered_json` keeps "signal" first, with the arguments after it in signal order.
        nlohmann::ordered_json line{{"signal", signal.toStdString()}};
        for (std::size_t i = 0; i < names->second.size() && i < std::size_t(arguments.size()); ++i) {
            const auto& value = arguments[qsizetype(i)];
            // Strings stay JSON strings. Every other value, such as window ids and tab numbers, is
            // written as an integer.
            if (value.typeId() == QMetaType::QString)
                line[names->second[i]] = value.toString().toStdString();
            else
                line[names->second[i]] = value.toLongLong();
        }
        // `replace` writes invalid UTF-8 as U+FFFD instead of throwing. `std::endl` flushes after
        // every line, so a reader on a pipe sees each change as it happens.
        out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
    }

public slots:
    // This is connected through the string-based `SLOT` macro in `watch`. That needs `Q_OBJECT`
    // and the `.moc` include at the end of the file.
    void received(const QDBusMessage& message) { print(message.member(), message.arguments()); }

private:
    std::ostream& out_;
};

// What a status bar shows before the first change: the state now, as the signals would tell it.
void printState(const nlohmann::json& listing, SignalPrinter& printer) {
    printer.print(QStringLiteral("StatusChanged"), {QString::fromStdString(listing.at("status").get<std::string>())});
    // When no group has focus, it prints the same empty strings and zeros that the service's
    // `GroupFocused` sends. `0u` keeps the window a number rather than a string.
    QVariantList focus{QString(), QString(), 0u, 0, 0};
    for (const auto& g : listing.at("groups")) {
        const auto& members = g.at("windows");
        const auto selected = std::find(members.begin(), members.end(), g.at("selected"));
        // Groups that aren't focused, or whose selection is not among their members, are skipped.
        // If several groups qualify, the last one wins. For example, members [a, b, c] with b
        // selected give tab 2 of 3.
        if (!g.at("focused").get<bool>() || selected == members.end()) continue;
        focus = {QString::fromStdString(g.at("id").get<std::string>()), QString::fromStdString(g.at("name").get<std::string>()),
                 selected->get<std::uint32_t>(), int(selected - members.begin()) + 1, int(members.size())};
    }
    printer.print(QStringLiteral("GroupFocused"), focus);
}

int watch(QDBusConnection bus, const QString& service, std::ostream& out, std::ostream& err) {
    SignalPrinter printer(out);
    // A failure to subscribe to any one signal ends the watch with status 1.
    for (const char* name : {"GroupsChanged", "TabSelected", "GroupFocused", "GroupShown", "GroupHidden", "StatusChanged"})
        if (!bus.connect(service, ControlBus::path, ControlBus::interface, QString::fromLatin1(name), &printer,
                         SLOT(received(QDBusMessage)))) {
            err << "velmora: cannot watch Velmora: " << oneLine(bus.lastError().message().toStdString()) << '\n';
            return 1;
        }
    QDBusServiceWatcher watcher(service, bus, QDBusServiceWatcher::WatchForUnregistration);
    // When the service leaves the bus, the event loop exits with 1. `watch` then reports that it
    // quit.
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceUnregistered, [] { QCoreApplication::exit(1); });
    // Asked once the signals are subscribed, so no change falls between the state and the first line.
    const auto reply = callVelmora(bus, service, Call{QStringLiteral("List"), {}});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        err << "velmora: " << oneLine(reply.errorMessage().toStdString()) << '\n';
        return 1;
    }
    try {
        printState(nlohmann::json::parse(reply.arguments().value(0).toString().toStdString()), printer);
    } catch (const nlohmann::json::exception&) {
        err << "velmora: the answer to list is not in the form Velmora gives\n";
        return 1;
    }
    // Runs until the service unregisters. This needs a `QCoreApplication` created by the caller.
    const int code = QCoreApplication::exec();
    if (code != 0) err << "velmora: Velmora quit\n";
    return code;
}

}  // namespace

bool isVerb(std::string_view word) {
    return verbNamed(word) != nullptr;
}

void printVerbs(std::ostream& out) {
    // `setw(42)` left-aligns the usage column. A longer usage pushes its description further
    // right.
    for (const auto& verb : verbs) out << "  " << std::left << std::setw(42) << verb.usage << L10n::text(verb.description) << '\n';
}

int run(const QStringList& arguments, const QString& display, std::ostream& out, std::ostream& err) {
    // Precondition: `arguments` is not empty and its first word passes `isVerb`.
    const Verb& verb = *verbNamed(arguments.front().toStdString());
    auto parsed = callFor(verb, arguments.mid(1));
    if (auto* problem = std::get_if<std::string>(&parsed)) {
        err << "velmora: " << *problem << '\n';
        return 1;
    }
    const auto call = std::get<Call>(std::move(parsed));
    // The table is printed only for a bare `list`. With `--json`, the raw JSON is printed through
    // the branch below.
    const bool table = verb.name == "list" && arguments.size() == 1;

    auto bus = ControlBus::sessionBus();
    if (!bus.isConnected()) {
        err << "velmora: no session bus to reach Velmora on: " << oneLine(bus.lastError().message().toStdString()) << '\n';
        return 1;
    }
    const QString service = ControlBus::serviceName(display);
    // Checks first, so a missing instance gets a message naming the display rather than the bus's
    // own error.
    if (!bus.interface()->isServiceRegistered(service)) {
        err << "velmora: Velmora is not running on display " << oneLine(display.toStdString()) << '\n';
        return 1;
    }
    if (call.method.isEmpty()) return watch(bus, service, out, err);

    const auto reply = callVelmora(bus, service, call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        err << "velmora: " << oneLine(reply.errorMessage().toStdString()) << '\n';
        return 1;
    }
    const auto values = reply.arguments();
    // Methods with no return value give no arguments, and nothing is printed for them. For
    // example, `group` prints the new group's id.
    const std::string text = values.isEmpty() ? std::string() : values.front().toString().toStdString();
    if (table) {
        // Throws only on an answer not in the form List gives, which no Velmora sends.
        try {
            printListing(nlohmann::json::parse(text), out);
        } catch (const nlohmann::json::exception&) {
            err << "velmora: the answer to list is not in the form Velmora gives\n";
            return 1;
        }
    } else if (!text.empty()) {
        out << text << '\n';
    }
    return 0;
}

}  // namespace corvane::ControlClient

#include "ControlClient.moc"
