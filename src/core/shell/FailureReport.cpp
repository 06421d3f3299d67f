/*
 * Turns an exception into the two strings of an error box. failureReport rethrows the exception
 * and picks the wording by its type, and reportFailure hands the result to the installed
 * MessageService.
 */
#include "shell/FailureReport.h"

#include "data/DbError.h"
#include "data/DriverMessage.h"
#include "shell/MessageService.h"

#include <new>
#include <stdexcept>

FailureReport failureReport(std::exception_ptr failure)
{
    // An empty exception_ptr cannot be rethrown, so it gets the generic text without detail.
    if (!failure)
        return {unexplainedFailureText(), QString()};
    try {
        std::rethrow_exception(failure);
    } catch (const DbError &e) {
        const ReadableDbError readable = readableDbError(e.driverMessage());
        return {readable.text, readable.detail};
    } catch (const std::bad_alloc &) {
        return {QStringLiteral("内存不足，操作没有完成。请关闭一些窗口或程序后再试。"), QString()};
    } catch (const std::overflow_error &e) {
        return {QStringLiteral("数值超出了允许的范围，操作没有完成。"), QString::fromUtf8(e.what())};
    } catch (const std::exception &e) {
        return {unexplainedFailureText(), QString::fromUtf8(e.what())};
    } catch (...) {
        return {unexplainedFailureText(), QString()};
    }
}

void reportFailure(std::exception_ptr failure)
{
    const FailureReport report = failureReport(failure);
    messages().error(report.text, report.detail);
}

QString unexplainedFailureText()
{
    return QStringLiteral("操作没有完成：程序遇到了意外的错误。");
}
