#pragma once

#include <QProcess>
#include <QString>

namespace platform {

// A raw job on a CUPS queue: the bytes written to device() reach the printer
// untouched ("lp -o raw"). The queue name goes to lp as one argument, never
// through a shell.
class RawPrintJob {
public:
    RawPrintJob(const QString &queue, const QString &title);
    ~RawPrintJob();
    RawPrintJob(const RawPrintJob &) = delete;
    RawPrintJob &operator=(const RawPrintJob &) = delete;

    bool begin();
    QIODevice &device() { return process_; }
    // Ends the data and waits for CUPS to take the job.
    bool finish();
    QString errorText() const { return error_; }

private:
    QString queue_;
    QString title_;
    QProcess process_;
    QString error_;
};

}   // namespace platform
