/*
 * Drives the in-app review as routines that wait on callbacks through shared state. start()
 * prepares a request quietly; RateAndReview() launches it, or first stops that preparation and
 * runs a forced one. Failures open the store page only when the player asked for the review.
 */
#include "game/frontend/AppRating.hpp"

#include <string>

#include "game/services/links.hpp"

namespace {

// An answer of the review service, shared with its callback: the callback
// may come after this behaviour has gone, so it never touches it.
struct resposta {
    // Set on failure too; erro tells the two apart, and empty means success.
    bool chegou = false;
    std::optional<eng::review_info> info;
    std::string erro;
};

constexpr const char* sem_servico = "no in-app review service";

} // namespace

void AppRating::start() { _coroutine = preparar(false); }

std::shared_ptr<AppRating::preparacao> AppRating::preparar(bool forcado) {
    auto p = std::make_shared<preparacao>();
    start_routine(preparando(forcado, p));
    return p;
}

eng::routine AppRating::preparando(bool forcado, std::shared_ptr<preparacao> p) {
    if (!_reviewManager) _reviewManager = eng::review_service_of(w().svc);
    auto r = std::make_shared<resposta>();
    if (_reviewManager) {
        _reviewManager->request_review([r](std::optional<eng::review_info> info, std::string_view erro) {
            r->chegou = true;
            r->info = info;
            r->erro = std::string(erro);
        });
    } else {
        r->chegou = true;
        r->erro = sem_servico;
    }
    // Being stopped also ends the wait, so a service that never answers cannot hold a cancelled
    // preparation.
    auto pronta = [r, p] { return r->chegou || p->parada; };
    co_await eng::wait_until(pronta);
    // Leaves before storing info, so a late quiet answer cannot overwrite the forced one's.
    if (p->parada) co_return;
    if (!r->erro.empty()) {
        if (forcado) abrir_loja();
    } else {
        _playReviewInfo = r->info;
    }
    p->terminou = true;
}

void AppRating::RateAndReview() { start_routine(avaliar()); }

eng::routine AppRating::avaliar() {
    if (!_playReviewInfo) {
        // Only the quiet preparation is kept in _coroutine, so a forced one is not stopped here.
        if (_coroutine) _coroutine->parada = true;
        _coroutine.reset();
        std::shared_ptr<preparacao> p = preparar(true);
        auto terminou = [p] { return p->terminou; };
        co_await eng::wait_until(terminou);
        // A failed forced preparation has opened the store page already.
        if (!_playReviewInfo) co_return;
    }
    auto r = std::make_shared<resposta>();
    if (_reviewManager) {
        _reviewManager->launch_review(_playReviewInfo, [r](std::string_view erro) {
            r->chegou = true;
            r->erro = std::string(erro);
        });
    } else {
        r->chegou = true;
        r->erro = sem_servico;
    }
    auto chegou = [r] { return r->chegou; };
    co_await eng::wait_until(chegou);
    // A request serves one launch; the next press prepares another.
    _playReviewInfo.reset();
    if (!r->erro.empty()) abrir_loja();
}

void AppRating::abrir_loja() { links::open(w(), links::store_page); }
