// Records every callback of HTTP requests, in order, for tests.
#pragma once

#include "platform/Thread.h"
#include "shell/http/VHttpMgr.h"

#include <mutex>
#include <string>
#include <vector>

namespace httptest
{

// The static functions match the callback signatures of VHttpRequest and find their recorder
// through the context pointer. Events become short texts such as "reply 17 17", which tests
// compare as a list.
struct HttpRecorder
{
    // Mutable so that the const readers can lock it too.
    mutable std::mutex mutex;
    std::vector<std::string> events;
    std::string body;
    bool bodyNull = true;
    bool bodyTerminated = false;
    // Filled together with events under one lock, so threads[i] is the thread that reported
    // events[i].
    std::vector<uint32_t> threads;
    // The last onReason text (kept apart from the events).
    std::string reason;

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(mutex);
        events.push_back(event);
        threads.push_back(platform::CurrentThreadId());
    }
    std::vector<std::string> Events() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return events;
    }
    // Events without the receiving-stage progress reports.
    std::vector<std::string> Outcome() const
    {
        std::vector<std::string> out;
        // Events() returns a copy, so the filtering runs without holding the lock.
        for (const std::string& e : Events())
        {
            // rfind with position 0 matches at the start of the text and nowhere else. Stages 0
            // and 1 are dropped, while "progress 2 17 17" stays.
            if (e.rfind("progress 0 ", 0) != 0 && e.rfind("progress 1 ", 0) != 0)
            {
                out.push_back(e);
            }
        }
        return out;
    }

    static void OnReply(const char* body, int32_t length, int32_t expected, void* context)
    {
        auto* self = static_cast<HttpRecorder*>(context);
        {
            // The inner block releases the mutex before Add locks it again; std::mutex is not
            // recursive, so one scope for both would deadlock. Storing the body first means that
            // whoever sees the reply event also finds its body.
            std::lock_guard<std::mutex> guard(self->mutex);
            self->bodyNull = body == nullptr;
            self->body = body != nullptr ? std::string(body, static_cast<size_t>(length)) : std::string();
            // Reads one byte past the reported length, so the sender's buffer must hold at least
            // length + 1 bytes.
            self->bodyTerminated = body != nullptr && body[length] == 0;
        }
        self->Add("reply " + std::to_string(length) + " " + std::to_string(expected));
    }
    static void OnTimeout(void* context) { static_cast<HttpRecorder*>(context)->Add("timeout"); }
    static void OnFailure(void* context) { static_cast<HttpRecorder*>(context)->Add("failure"); }
    static void OnReason(const char* why, void* context)
    {
        auto* self = static_cast<HttpRecorder*>(context);
        std::lock_guard<std::mutex> guard(self->mutex);
        // Adds no event, so a refused request still compares equal to a lone "failure". The text
        // must not be null, since std::string is assigned from it.
        self->reason = why;
    }
    std::string Reason() const
    {
        std::lock_guard<std::mutex> guard(mutex);
        return reason;
    }
    static void OnProgress(int32_t done, int32_t total, void* context, int32_t stage)
    {
        static_cast<HttpRecorder*>(context)->Add("progress " + std::to_string(stage) + " " +
                                                 std::to_string(done) + " " + std::to_string(total));
    }

    // Every callback of the request goes here.
    void Attach(VHttpRequest& request)
    {
        // The request keeps plain pointers to this recorder, which must therefore outlive the last
        // callback.
        request.replyContext = this;
        request.timeoutContext = this;
        request.progressContext = this;
        request.failureContext = this;
        request.onReply = OnReply;
        request.onTimeout = OnTimeout;
        request.onFailure = OnFailure;
        request.onProgress = OnProgress;
        request.onReason = OnReason;
    }
};

} // namespace httptest
