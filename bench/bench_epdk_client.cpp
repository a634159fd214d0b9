// A year of days fetched from a loopback responder that answers at once: the
// CPU the price client itself spends per day, beside a bare libcurl loop that
// posts the same requests over one kept connection and parses nothing. The
// responder runs in a child process, so its work is not counted; the two
// loops take turns, so a busy machine weighs on both alike.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/version.hpp"
#include "epdk/client.hpp"
#include "epdk/fake_soap_server.hpp"

namespace {

using namespace zorvet;

constexpr int kDays = 366;
constexpr double kGoalMsPerDay = 0.1;

// Twelve products in the service's own answer shape, about a real day's size.
std::string YearAnswerBody() {
  std::string inner = "<PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlariResult>";
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    inner += "<PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlari><YakitTipi>Kurşunsuz Benzin 95 Oktan " + n +
             "</YakitTipi><Birim>Litre</Birim><Fiyat>4" + n +
             ".82875</Fiyat></PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlari>";
  }
  inner += "</PetrolPiyasasiEnYuksekHacimliSekizFirmaninAkaryakitFiyatlariResult>";
  return testing::ServiceAnswer(inner);
}

// The responder in a child process: its port, or 0. It ends by itself after
// a while should the bench die without stopping it.
struct Responder {
  pid_t pid = -1;
  int port = 0;
};

Responder StartResponder() {
  int fds[2];
  if (::pipe(fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    ::close(fds[0]);
    ::alarm(600);  // bounded even if nobody stops it
    httplib::Server server;
    server.set_keep_alive_max_count(1000000);
    server.set_keep_alive_timeout(60);
    server.set_tcp_nodelay(true);
    const std::string body = YearAnswerBody();
    server.Post(".*", [&body](const httplib::Request&, httplib::Response& res) {
      res.set_content(body, "text/xml; charset=utf-8");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    (void)!::write(fds[1], &port, sizeof port);
    ::close(fds[1]);
    if (port > 0) server.listen_after_bind();
    ::_exit(0);
  }
  ::close(fds[1]);
  Responder r;
  r.pid = pid;
  if (::read(fds[0], &r.port, sizeof r.port) != static_cast<ssize_t>(sizeof r.port)) r.port = 0;
  ::close(fds[0]);
  return r;
}

void StopResponder(const Responder& r) {
  if (r.pid <= 0) return;
  ::kill(r.pid, SIGTERM);
  ::waitpid(r.pid, nullptr, 0);
}

Responder g_responder;
double g_client_per_day = 0, g_bare_per_day = 0;

double ProcessCpuMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

std::string Url() { return "http://127.0.0.1:" + std::to_string(g_responder.port) + testing::kServicePath; }

std::vector<core::Date> Year() {
  std::vector<core::Date> days;
  for (int i = 0; i < kDays; ++i) days.push_back(core::Date{2024, 1, 1}.AddDays(i));
  return days;
}

size_t Keep(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// The same requests as the client's, with nothing around them.
bool BareYear(CURL* easy, const std::string& url, const std::string& ns) {
  curl_slist* headers = nullptr;
  for (const char* h : {"Content-Type: text/xml; charset=utf-8", "Accept: text/xml, application/xml, */*",
                        "Accept-Encoding: identity", "SOAPAction: \"genelSorgu\"", "Expect:"}) {
    headers = curl_slist_append(headers, h);
  }
  const std::string agent = std::string("User-Agent: Brevol/") + std::string(core::kVersion);
  headers = curl_slist_append(headers, agent.c_str());
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Keep);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  bool ok = true;
  for (const core::Date& day : Year()) {
    const std::string envelope = epdk::BuildSoapEnvelope(day, ns);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, envelope.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(envelope.size()));
    body.clear();
    long status = 0;
    if (curl_easy_perform(easy) != CURLE_OK || curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK ||
        status != 200 || body.empty()) {
      ok = false;
      break;
    }
  }
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, nullptr);
  curl_slist_free_all(headers);
  return ok;
}

// One turn of each, over and over; the counters are per day.
void BM_ClientBesideBareCurl(benchmark::State& state) {
  if (g_responder.port <= 0) {
    state.SkipWithError("the responder did not start");
    return;
  }
  auto client = testing::ClientFor({Url()});
  CURL* easy = curl_easy_init();
  const std::vector<core::Date> days = Year();
  double client_ms = 0, bare_ms = 0;
  for (auto _ : state) {
    double started = ProcessCpuMs();
    auto progress = std::make_shared<epdk::Queue<epdk::FetchProgress>>(days.size());
    auto result = client->FetchDaysAsync({}, days, progress)->Pop();
    client_ms += ProcessCpuMs() - started;
    if (!result || result->ErrorCount != 0 || result->Prices.size() != 12u * kDays) {
      state.SkipWithError("the range did not fetch every day");
      break;
    }
    started = ProcessCpuMs();
    const bool bare_ok = BareYear(easy, Url(), client->Namespace);
    bare_ms += ProcessCpuMs() - started;
    if (!bare_ok) {
      state.SkipWithError("the bare loop failed");
      break;
    }
  }
  curl_easy_cleanup(easy);
  const double days_run = static_cast<double>(state.iterations()) * kDays;
  if (days_run <= 0) return;
  const double client_per_day = client_ms / days_run;
  const double bare_per_day = bare_ms / days_run;
  state.counters["client_cpu_ms_per_day"] = client_per_day;
  state.counters["bare_curl_cpu_ms_per_day"] = bare_per_day;
  state.counters["ratio"] = bare_per_day > 0 ? client_per_day / bare_per_day : 0;
  state.counters["goal_ms_per_day"] = kGoalMsPerDay;
  g_client_per_day = client_per_day;  // the last, longest run is the one printed
  g_bare_per_day = bare_per_day;
}
BENCHMARK(BM_ClientBesideBareCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  // Forked before any thread exists, so the child is a clean copy.
  g_responder = StartResponder();
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  StopResponder(g_responder);
  if (g_client_per_day > 0) {
    std::printf("price client: %.4f ms CPU a day (goal <= %.1f ms: %s); %.2fx a bare libcurl loop (%.4f ms a day)\n",
                g_client_per_day, kGoalMsPerDay, g_client_per_day <= kGoalMsPerDay ? "met" : "not met",
                g_bare_per_day > 0 ? g_client_per_day / g_bare_per_day : 0.0, g_bare_per_day);
  }
  return 0;
}
