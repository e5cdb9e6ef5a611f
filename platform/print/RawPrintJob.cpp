/*
 * Runs one raw print job by starting lp as a child process: begin() checks the queue name and
 * starts lp, the caller writes the bytes through device(), and finish() closes lp's input and
 * waits for it to exit. When lp fails, its merged output becomes the error text. The destructor
 * kills a process still running, so a job dropped between begin() and finish() does not linger.
 */
#include "platform/print/RawPrintJob.h"

namespace platform {

RawPrintJob::RawPrintJob(const QString &queue, const QString &title) : queue_(queue), title_(title) {}

RawPrintJob::~RawPrintJob()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

bool RawPrintJob::begin()
{
    // A name starting with '-' would be read by lp as an option instead of a queue, so it is
    // refused before any process starts.
    if (queue_.isEmpty() || queue_.startsWith(u'-')) {
        error_ = QStringLiteral("Nome de impressora inválido: \"%1\".").arg(queue_);
        return false;
    }
    // With the channels merged, finish() reads lp's error messages from the same stream as its
    // normal output.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(QStringLiteral("lp"), {QStringLiteral("-d"), queue_, QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                                          title_.isEmpty() ? QStringLiteral("Quorvane") : title_});
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("Não foi possível iniciar a impressão em \"%1\": %2").arg(queue_, process_.errorString());
        return false;
    }
    return true;
}

bool RawPrintJob::finish()
{
    // Closing the write channel gives lp end of input; without it lp keeps waiting for data and
    // the 60-second wait times out.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(60000)) {
        error_ = QStringLiteral("A impressora \"%1\" não aceitou o trabalho a tempo.").arg(queue_);
        return false;
    }
    if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0) {
        error_ =
            QStringLiteral("A impressora \"%1\" recusou o trabalho: %2").arg(queue_, QString::fromLocal8Bit(process_.readAll()).trimmed());
        return false;
    }
    return true;
}

}   // namespace platform
