#pragma once

#include <QString>

namespace platform {

// The first refusal among the libcurl calls that prepare one operation: the
// operation then fails with it instead of running half set up.
struct CurlSetup {
    int code = 0;   // libcurl's code; 0 (CURLE_OK) while all went well
    const char *call = nullptr;
    bool multi = false;   // the code is a CURLMcode

    void take(int rc, const char *name, bool ofMulti = false)
    {
        if (rc != 0 && code == 0) {
            code = rc;
            call = name;
            multi = ofMulti;
        }
    }
    bool ok() const { return code == 0; }
    void clear() { *this = {}; }
    // "a biblioteca de rede (libcurl) recusou CURLOPT_URL (...)"
    QString text() const;
};

}   // namespace platform

// Every option set through here is checked; the option's name goes with a
// refusal. For the sessions' sources, which include <curl/curl.h>.
#define VEXA_CURL_SETOPT(setup, handle, option, value) (setup).take(curl_easy_setopt(handle, option, value), #option)
#define VEXA_CURL_GETINFO(setup, handle, info, value) (setup).take(curl_easy_getinfo(handle, info, value), #info)
