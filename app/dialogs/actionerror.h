#pragma once
// Errors of user actions. A handler of a click, a menu entry or an edit that fails (a
// database gone away, a file that cannot be written) tells the user and leaves the program
// running. The error is caught in the handler itself, before it could unwind through Qt's
// event delivery, which is not written to be unwound through (it would leak or leave its
// state half-changed).
#include <QString>

#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

// The text the dialog shows for a cause.
QString ActionErrorText(const QString& cause);
// Tells the user that an action failed, with the cause (a critical message box over the
// active window), and writes it to the trace.
void ReportActionError(const QString& cause);

// Runs `action`; an error it raises is reported with ReportActionError and goes no further.
template <class F, class... A> void RunReportingErrors(F&& action, A&&... args) {
    try {
        std::invoke(std::forward<F>(action), std::forward<A>(args)...);
    } catch (const std::exception& e) {
        ReportActionError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportActionError(QStringLiteral("unknown error"));
    }
}

// A signal handler that runs `F` with the signal's arguments (as many as it takes) through
// RunReportingErrors. Made by Reporting().
template <class F> class TReportingHandler {
public:
    explicit TReportingHandler(F f) : f_(std::move(f)) {}
    template <class... A>
    auto operator()(A&&... args) const -> std::enable_if_t<std::is_invocable_v<const F&, A...>> {
        RunReportingErrors(f_, std::forward<A>(args)...);
    }

private:
    F f_;
};

// connect(button, &QPushButton::clicked, this, Reporting([this] { ... }));
template <class F> TReportingHandler<std::decay_t<F>> Reporting(F&& f) {
    return TReportingHandler<std::decay_t<F>>(std::forward<F>(f));
}
// connect(button, &QPushButton::clicked, this, Reporting(this, &TfmPage::B_NewClick));
template <class T, class R, class... A> auto Reporting(T* object, R (T::*handler)(A...)) {
    return Reporting([object, handler](A... args) { (object->*handler)(std::forward<A>(args)...); });
}
