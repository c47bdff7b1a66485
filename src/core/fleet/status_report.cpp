/*
 * Renders one StatusSnapshot in two forms: Prometheus text for scraping and an indented JSON
 * document. Both walk the boards through the same helper and read the same Freshness figures, but
 * they show absence differently: the metrics use 0 or leave a sample out, while the JSON uses null
 * or leaves the key out. Nothing is kept between calls, and the snapshot is only read. Board
 * positions index both status.boards and kBoardNames, so the two must keep the same order.
 */
#include "status_report.h"

#include "json.h"

#include <QDateTime>

namespace pizarra {

namespace {

// The shortest form that reads back as the same value is used. With the default of six digits, a
// time such as 1700000123 would come out as 1.7e+09.
QByteArray number(double value) {
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

// Whole numbers need this overload to keep every digit. Signed figures are cast to quint64 at the
// call, since an int would fit both overloads equally well and not compile.
QByteArray number(quint64 value) {
    return QByteArray::number(value);
}

// Label values are quoted; backslash, quote and newline are escaped as the format asks.
QByteArray labelValue(const QString& text) {
    QByteArray out;
    // Working byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80 or
    // above and cannot match the three escaped characters.
    for (const char c : text.toUtf8()) {
        if (c == '\\' || c == '"')
            out += '\\';
        if (c == '\n') {
            // The line break becomes a backslash and the letter n; a raw one would end the sample
            // line in the middle of its label.
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out;
}

// Collects the exposition text in call order. A family call has to come right before the samples
// of that name, as the format wants the lines of one metric together under their HELP and TYPE
// lines.
class MetricsWriter {
public:
    void family(const char* name, const char* type, const char* help) {
        // The help text goes out unescaped, so it must stay on one line and hold no backslash.
        m_out += QByteArray("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
    }
    void sample(const QByteArray& nameAndLabels, const QByteArray& value) {
        m_out += nameAndLabels + ' ' + value + '\n';
    }
    QByteArray text() const { return m_out; }

private:
    QByteArray m_out;
};

// Gives board="loteria" for 1, without braces, so that callers can append more labels. The index
// is not checked here and must be below the size of kBoardNames.
QByteArray boardLabel(std::size_t board) {
    return QByteArray("board=\"") + kBoardNames[board] + '"';
}

double seconds(qint64 ms) {
    return static_cast<double>(ms) / 1000.0;
}

// Every board a display can show, with what it knows so far (nothing before its first fetch).
template <typename Each> void forEveryBoard(const StatusSnapshot& status, Each each) {
    for (std::size_t b = 0; b < status.boards.size(); ++b)
        each(b, status.boards[b].value_or(Freshness()));
}

// Boards that have not fetched yet are skipped, so their families can have HELP and TYPE lines but
// no samples.
template <typename Each> void forBoards(const StatusSnapshot& status, Each each) {
    for (std::size_t b = 0; b < status.boards.size(); ++b) {
        if (status.boards[b])
            each(b, *status.boards[b]);
    }
}

// Times are given in UTC to the second, with milliseconds left out: 1500 gives
// 1970-01-01T00:00:01Z. An unset time becomes JSON null.
Json isoTime(std::optional<qint64> ms) {
    if (!ms)
        return nullptr;
    return toStd(QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC).toString(Qt::ISODate));
}

} // namespace

const char* screenName(Screen screen) {
    const auto i = static_cast<std::size_t>(screen);
    return i < kScreenNames.size() ? kScreenNames[i] : "animalitos";
}

bool screenShowsBoard(const QString& screen, std::size_t board) {
    // The range test comes first because it guards the array access after it. "loteria" is true
    // for board 1 alone, "ambos" for 0 and 1, and "inicio_sesion" or an empty name for neither.
    return board < kBoardNames.size() &&
           (screen == QLatin1String(kBoardNames[board]) || screen == u"ambos");
}

QByteArray metricsText(const StatusSnapshot& status) {
    MetricsWriter w;
    w.family("pizarra_build_info", "gauge", "The running version of the board, as a label.");
    w.sample("pizarra_build_info{version=\"" + labelValue(status.version) + "\"}", "1");

    w.family("pizarra_display_info", "gauge",
             "Which shop and screen this display is, as its operator named it.");
    w.sample("pizarra_display_info{name=\"" + labelValue(status.displayName) + "\"}", "1");

    w.family("pizarra_screen_shown", "gauge", "1 for the screen the display shows, 0 for others.");
    // One sample per known screen is written, so a change of screen moves the 1 between lasting
    // series. While the screen name is still empty, all of them are 0.
    for (const char* screen : kScreenNames)
        w.sample(QByteArray("pizarra_screen_shown{screen=\"") + screen + "\"}",
                 status.screen == QLatin1String(screen) ? "1" : "0");

    w.family("pizarra_board_shown", "gauge",
             "1 for each board the screen shows or is about to show, 0 for others.");
    for (std::size_t b = 0; b < kBoardNames.size(); ++b)
        w.sample("pizarra_board_shown{" + boardLabel(b) + '}',
                 screenShowsBoard(status.screen, b) ? "1" : "0");

    w.family("pizarra_signed_in", "gauge", "1 while the display is signed in.");
    w.sample("pizarra_signed_in", status.signedIn ? "1" : "0");

    w.family("pizarra_last_fresh_results_timestamp_seconds", "gauge",
             "When the board last got fresh results (0: never since start).");
    forBoards(status, [&](std::size_t b, const Freshness& f) {
        // The value is in seconds with the milliseconds as a fraction: 1500 ms is written as 1.5.
        w.sample("pizarra_last_fresh_results_timestamp_seconds{" + boardLabel(b) + '}',
                 number(seconds(f.lastFreshMs().value_or(0))));
    });

    w.family("pizarra_last_failed_fetch_timestamp_seconds", "gauge",
             "When a fetch of the board last failed (0: never since start).");
    forBoards(status, [&](std::size_t b, const Freshness& f) {
        w.sample("pizarra_last_failed_fetch_timestamp_seconds{" + boardLabel(b) + '}',
                 number(seconds(f.lastFailureMs().value_or(0))));
    });

    w.family("pizarra_last_fetch_failure_info", "gauge",
             "Why the last failed fetch of the board failed, as a label.");
    forBoards(status, [&](std::size_t b, const Freshness& f) {
        // The reason is a label, so there is nothing to write before the first failure. A new
        // reason starts a new series in place of the old one, and the last reason stays after a
        // recovery.
        if (f.lastFailureMs())
            w.sample("pizarra_last_fetch_failure_info{" + boardLabel(b) + ",reason=\"" +
                         labelValue(f.lastFailureReason()) + "\"}",
                     "1");
    });

    w.family("pizarra_consecutive_failed_fetches", "gauge",
             "Fetches of the board that failed since its last fresh results.");
    forBoards(status, [&](std::size_t b, const Freshness& f) {
        w.sample("pizarra_consecutive_failed_fetches{" + boardLabel(b) + '}',
                 number(static_cast<quint64>(f.consecutiveFailures())));
    });

    // Every outcome of every board from the start, at 0 until it happens: increase() then sees
    // a new process's first failures.
    w.family("pizarra_fetches_total", "counter", "Fetches of the results, by board and outcome.");
    forEveryBoard(status, [&](std::size_t b, const Freshness& f) {
        // The cast relies on the enumerators running from 0 without gaps and on kFetchOutcomeCount
        // matching them; a new outcome needs the count, its name and this range to agree.
        for (int o = 0; o < kFetchOutcomeCount; ++o) {
            const auto outcome = static_cast<FetchOutcome>(o);
            w.sample("pizarra_fetches_total{" + boardLabel(b) + ",outcome=\"" +
                         fetchOutcomeName(outcome) + "\"}",
                     number(f.count(outcome)));
        }
    });

    w.family("pizarra_fetch_duration_seconds", "histogram",
             "How long fetches of the results took, by board.");
    forEveryBoard(status, [&](std::size_t b, const Freshness& f) {
        const DurationHistogram& h = f.durations();
        // Each bucket includes the ones below it. After fetches of 0.2, 0.2 and 31 s, le 0.1 shows
        // 0, le 0.25 and all higher bounds show 2, and +Inf shows 3.
        for (std::size_t i = 0; i < DurationHistogram::kBounds.size(); ++i)
            w.sample("pizarra_fetch_duration_seconds_bucket{" + boardLabel(b) + ",le=\"" +
                         number(DurationHistogram::kBounds[i]) + "\"}",
                     number(h.cumulative(i)));
        // The format requires the +Inf bucket to equal the count, so both are written from
        // h.count(); fetches longer than the last bound are visible only here.
        w.sample("pizarra_fetch_duration_seconds_bucket{" + boardLabel(b) + ",le=\"+Inf\"}",
                 number(h.count()));
        w.sample("pizarra_fetch_duration_seconds_sum{" + boardLabel(b) + '}', number(h.sum()));
        w.sample("pizarra_fetch_duration_seconds_count{" + boardLabel(b) + '}', number(h.count()));
    });

    w.family("pizarra_frames_drawn_total", "counter", "Frames the window has drawn.");
    w.sample("pizarra_frames_drawn_total", number(status.framesDrawn));

    // Without process figures the whole group is left out, headers included, so that unknown is
    // not reported as 0.
    if (status.process) {
        const ProcessFigures& p = *status.process;
        w.family("process_cpu_seconds_total", "counter", "User and system CPU time, in seconds.");
        w.sample("process_cpu_seconds_total", number(p.cpuSeconds));
        w.family("process_resident_memory_bytes", "gauge", "Resident memory size in bytes.");
        w.sample("process_resident_memory_bytes", number(static_cast<quint64>(p.residentBytes)));
        w.family("process_virtual_memory_bytes", "gauge", "Virtual memory size in bytes.");
        w.sample("process_virtual_memory_bytes", number(static_cast<quint64>(p.virtualBytes)));
        w.family("process_start_time_seconds", "gauge",
                 "Start time of the process since the epoch, in seconds.");
        w.sample("process_start_time_seconds", number(p.startTimeSeconds));
        w.family("process_open_fds", "gauge", "Open file descriptors.");
        w.sample("process_open_fds", number(static_cast<quint64>(p.openFds)));
        w.family("process_max_fds", "gauge", "The most file descriptors the process may open.");
        w.sample("process_max_fds", number(static_cast<quint64>(p.maxFds)));
    }
    return w.text();
}

QByteArray statusJson(const StatusSnapshot& status) {
    Json doc = Json::object();
    doc["version"] = toStd(status.version);
    doc["displayName"] = toStd(status.displayName);
    // An empty name means the display is still starting and is given as null, not as an empty
    // text.
    doc["screen"] = status.screen.isEmpty() ? Json(nullptr) : Json(toStd(status.screen));
    doc["signedIn"] = status.signedIn;
    doc["now"] = isoTime(status.nowMs);
    Json boards = Json::object();
    // A board without a fetch has no key at all, so "boards" is an empty object right after the
    // start.
    forBoards(status, [&](std::size_t b, const Freshness& f) {
        Json board = Json::object();
        board["lastFreshResults"] = isoTime(f.lastFreshMs());
        // The age is in whole seconds, cut and not rounded: 2999 ms gives 2. It is measured
        // against the same nowMs that "now" shows, so the document agrees with itself.
        board["ageSeconds"] =
            f.lastFreshMs() ? Json((status.nowMs - *f.lastFreshMs()) / 1000) : Json(nullptr);
        board["lastFailure"] = isoTime(f.lastFailureMs());
        board["lastFailureReason"] =
            f.lastFailureMs() ? Json(toStd(f.lastFailureReason())) : Json(nullptr);
        board["consecutiveFailures"] = f.consecutiveFailures();
        Json counts = Json::object();
        for (int o = 0; o < kFetchOutcomeCount; ++o) {
            const auto outcome = static_cast<FetchOutcome>(o);
            // Outcomes that have not happened are listed with 0, under the same names as the
            // metrics labels.
            counts[fetchOutcomeName(outcome)] = f.count(outcome);
        }
        board["fetches"] = counts;
        boards[kBoardNames[b]] = board;
    });
    doc["boards"] = boards;
    doc["framesDrawn"] = status.framesDrawn;
    if (status.process) {
        const ProcessFigures& p = *status.process;
        doc["process"] = {{"residentBytes", p.residentBytes},
                          {"cpuSeconds", p.cpuSeconds},
                          {"startTime", isoTime(static_cast<qint64>(p.startTimeSeconds * 1000))},
                          {"openFds", p.openFds}};
    }
    return QByteArray::fromStdString(doc.dump(2)) + '\n';
}

} // namespace pizarra
