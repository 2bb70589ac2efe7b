#pragma once
// The `velmora` verbs: each asks the Velmora of this display over the session bus and never
// starts one. Exit status 0 on success, else 1 with one line on the error stream.
#include <QString>
#include <QStringList>
#include <iosfwd>
#include <string_view>

namespace corvane::ControlClient {

bool isVerb(std::string_view word);
// One line per verb: its arguments and what it does, for --help.
void printVerbs(std::ostream& out);

// `arguments` start with the verb. `watch` prints one JSON line per signal until Velmora quits;
// it needs a running QCoreApplication loop, which it runs itself.
int run(const QStringList& arguments, const QString& display, std::ostream& out, std::ostream& err);

}  // namespace corvane::ControlClient
