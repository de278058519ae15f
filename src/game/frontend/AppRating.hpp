#pragma once
// Asks the store's in-app review for a rating prompt. A review request is
// prepared quietly before the first frame; RateAndReview() prepares one
// (forced) if there is none, launches it, and opens the store page when
// the service cannot prepare or launch the prompt.
#include <memory>
#include <optional>

#include "platform/services/review_service.hpp"
#include "platform/world.hpp"

class AppRating final : public eng::behaviour_of<AppRating> {
public:
    // A running preparation; stopping it makes it drop its answer.
    struct preparacao {
        bool parada = false;
        bool terminou = false;
    };

    eng::review_service* _reviewManager = nullptr;  // code: the platform's review, taken on first use
    std::optional<eng::review_info> _playReviewInfo;  // code: the prepared request, or none
    std::shared_ptr<preparacao> _coroutine;          // code: the running preparation, or none

    void start() override;
    void RateAndReview();  // bound to the rate button

private:
    std::shared_ptr<preparacao> preparar(bool forcado);
    eng::routine preparando(bool forcado, std::shared_ptr<preparacao> p);
    eng::routine avaliar();
    void abrir_loja();
};
