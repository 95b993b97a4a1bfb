/*
 * Transfers a URL with libcurl into memory or a file. get() runs the transfer on its own thread
 * and fetch() on the caller's, both through run(), which stores the outcome and sets done_ last.
 * abort() can come from another thread: it sets abort_ and wakes the poll through multi_, which
 * multiMutex_ guards. onData() takes the incoming bytes and enforces the size limit.
 */
#include "engine/WebRequest.h"

#include <curl/curl.h>

#include <fstream>
#include <mutex>

#include "engine/Files.h"
#include "engine/Log.h"

namespace engine {

namespace {
void initCurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
// run() fills this by position, so the order of the fields matters.
struct Sink {
  WebRequest* req;
  std::string* body;
  std::ofstream* file;
  size_t total = 0;
  size_t max;
  bool tooBig = false;
};
size_t onData(char* ptr, size_t size, size_t n, void* user) {
  auto* s = static_cast<Sink*>(user);
  size_t len = size * n;
  s->total += len;
  // Returning less than len makes curl stop with a write error, and tooBig lets run() name the
  // real cause. With a max of 100, a total of 100 passes and 101 stops.
  if (s->total > s->max) {
    s->tooBig = true;
    return 0;
  }
  if (s->file)
    s->file->write(ptr, std::streamsize(len));
  else
    s->body->append(ptr, len);
  return len;
}
}  // namespace

WebRequest::~WebRequest() {
  // Without the abort, the join would wait for the transfer to finish.
  abort();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, std::filesystem::path toFile, Limits limits) {
  initCurl();
  auto r = std::shared_ptr<WebRequest>(new WebRequest());
  r->url_ = url;
  r->toFile_ = std::move(toFile);
  r->limits_ = limits;  // before the thread starts: it reads them
  // The thread holds a plain pointer, which stays valid because the destructor joins. A shared_ptr
  // here could be released last on the thread itself, which would then try to join itself.
  r->thread_ = std::thread([raw = r.get()] { raw->run(); });
  return r;
}

std::shared_ptr<WebRequest> WebRequest::fetch(const std::string& url, std::filesystem::path toFile, Limits limits) {
  initCurl();
  auto r = std::shared_ptr<WebRequest>(new WebRequest());
  r->url_ = url;
  r->toFile_ = std::move(toFile);
  r->limits_ = limits;
  r->run();
  return r;
}

void WebRequest::abort() {
  abort_ = true;
  std::lock_guard lock(multiMutex_);
  if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void WebRequest::wait() {
  if (thread_.joinable()) thread_.join();
}

void WebRequest::run() {
  CURL* curl = curl_easy_init();
  if (!curl) {
    error_ = "cannot start a transfer";
    done_ = true;
    return;
  }
  std::ofstream out;
  std::filesystem::path tmp;
  if (!toFile_.empty()) {
    std::error_code ec;
    if (toFile_.has_parent_path()) std::filesystem::create_directories(toFile_.parent_path(), ec);
    tmp = toFile_;
    // The data goes to a .part file beside the target, so an existing target is replaced only
    // after a complete transfer.
    tmp += ".part";
    out.open(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error_ = "cannot write " + tmp.string();
      curl_easy_cleanup(curl);
      done_ = true;
      return;
    }
  }
  Sink sink{this, &body_, out.is_open() ? &out : nullptr, 0, limits_.maxBytes};
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_URL, url_.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits_.timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A file URL works when given directly, but a redirect cannot lead to one.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // The multi interface so that abort() can wake the wait at once; a plain
  // perform would sit in its poll until the server or the timeout answers.
  CURLcode rc = CURLE_OK;
  bool aborted = false;
  CURLM* multi = curl_multi_init();
  if (!multi) {
    rc = curl_easy_perform(curl);
  } else {
    curl_multi_add_handle(multi, curl);
    {
      std::lock_guard lock(multiMutex_);
      multi_ = multi;
    }
    int running = 1;
    while (running) {
      // Tested before the first transfer step, so an abort() that came before multi_ was set still
      // counts.
      if (abort_) {
        aborted = true;
        break;
      }
      if (curl_multi_perform(multi, &running) != CURLM_OK) break;
      if (!running) break;
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
      if (m->msg == CURLMSG_DONE && m->easy_handle == curl) rc = m->data.result;
    {
      std::lock_guard lock(multiMutex_);
      // Cleared under the lock before the cleanup, so abort() cannot wake a handle that is already
      // gone.
      multi_ = nullptr;
    }
    curl_multi_remove_handle(multi, curl);
    curl_multi_cleanup(multi);
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  status_ = status;
  // A file URL has no HTTP status, so the status range is tested for http and https alone.
  bool isHttp = url_.rfind("http", 0) == 0;
  if (aborted) {
    error_ = "aborted";
    ok_ = false;
  } else if (rc != CURLE_OK) {
    error_ = sink.tooBig ? "response larger than " + std::to_string(limits_.maxBytes) + " bytes" : (errbuf[0] ? errbuf : curl_easy_strerror(rc));
    if (status >= 300 && status < 400) error_ += " (redirected with status " + std::to_string(status) + ")";
    ok_ = false;
  } else if (isHttp && (status < 200 || status >= 300)) {
    error_ = "HTTP status " + std::to_string(status);
    ok_ = false;
  } else {
    ok_ = true;
  }
  curl_easy_cleanup(curl);
  if (out.is_open()) {
    // Buffered data may fail to reach the disk only at the flush, so the stream is tested after
    // it.
    out.flush();
    bool wrote = bool(out);
    out.close();
    std::error_code ec;
    if (ok_ && wrote) {
      std::filesystem::rename(tmp, toFile_, ec);
      if (ec) {
        ok_ = false;
        error_ = "cannot replace " + toFile_.string() + ": " + ec.message();
      }
    } else {
      if (ok_ && !wrote) {
        ok_ = false;
        error_ = "cannot write " + tmp.string();
      }
    }
    // After a successful rename nothing is left under this name; otherwise this deletes the
    // partial file.
    std::filesystem::remove(tmp, ec);
  }
  done_ = true;
}

}  // namespace engine
