#pragma once
// What the wiring of the program left in a hook between subsystems: each object or registry
// that holds hooks lists them, so that one test can build the program's wiring and name every
// hook left empty. A hook that may stay empty says why where it is declared; that reason is
// listed with it.
#include <QString>

#include <functional>
#include <vector>

struct THookState {
    QString name;     // "ShellHooks.CreatePlateConfig", "AnalysisPorts.PrintMono", ...
    bool set = false; // the hook holds a function
    QString optional; // why it may stay empty; empty: the program must set it
};
using THookStates = std::vector<THookState>;

// One required hook.
template <class F> THookState HookState(const QString& name, const std::function<F>& hook) {
    return {name, static_cast<bool>(hook), {}};
}
// One optional hook with the reason it may stay empty.
template <class F>
THookState OptionalHookState(const QString& name, const std::function<F>& hook, const QString& reason) {
    return {name, static_cast<bool>(hook), reason};
}

// The state of a ports struct's member `port`, named after the member itself:
// PORT_STATE("AnalysisPorts", PrintSpecific.run) is "AnalysisPorts.PrintSpecific.run". A reason
// after it (a string literal) makes the port optional: why it may stay empty.
#define PORT_STATE(prefix, port, ...)                                                                        \
    OptionalHookState(QStringLiteral(prefix "." #port), port, QStringLiteral("" __VA_ARGS__))

// Appends `more`, each name prefixed with `prefix` (for a holder reached through a window).
inline void AppendHookStates(THookStates& to, const THookStates& more, const QString& prefix = {}) {
    for (THookState s : more) {
        s.name.prepend(prefix);
        to.push_back(std::move(s));
    }
}

// The hooks left empty that must be set, one name a line (empty when none).
inline QString UnsetHooks(const THookStates& states) {
    QString out;
    for (const THookState& s : states)
        if (!s.set && s.optional.isEmpty()) out += s.name + QLatin1Char('\n');
    return out;
}
