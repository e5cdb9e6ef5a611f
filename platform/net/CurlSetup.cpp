/*
 * Renders the first recorded libcurl refusal as text: the call's name, or "?" when none is set,
 * followed by libcurl's own description, read as a multi or an easy code.
 */
#include "platform/net/CurlSetup.h"

#include <curl/curl.h>

namespace platform {

QString CurlSetup::text() const
{
    return QStringLiteral("a biblioteca de rede (libcurl) recusou %1 (%2)")
        .arg(QLatin1String(call ? call : "?"), QString::fromUtf8(multi ? curl_multi_strerror(static_cast<CURLMcode>(code))
                                                                       : curl_easy_strerror(static_cast<CURLcode>(code))));
}

}   // namespace platform
