#pragma once

#include "Hosting/Rest/RestResult.h"
#include "Hosting/Rest/RestServiceBase.h"

#include <QList>

#include <functional>

namespace krel {

// A listing fetched page by page. Used by one thread at a time; a failed page is asked again by
// the next call. A page whose `cancel` is set ends at once as cancelled, its request closed.
template <class T> class Paged {
public:
    virtual ~Paged() = default;
    virtual bool hasNext() const = 0;
    virtual RestResult<QList<T>> next(const RestCancellation* cancel = nullptr) = 0;
};

// Numbered pages. A page with fewer elements than the page size, as the server sent them,
// ends the listing.
template <class T> class Paginator : public Paged<T> {
public:
    using Request = std::function<RestResult<DecodedPage<T>>(int page, int pageSize, const RestCancellation* cancel)>;

    Paginator(int firstPage, int pageSize, Request request)
        : page_(firstPage)
        , pageSize_(pageSize)
        , request_(std::move(request))
    {
    }

    int page() const { return page_; }
    bool hasNext() const override { return hasNext_; }
    RestResult<QList<T>> next(const RestCancellation* cancel = nullptr) override
    {
        auto result = request_(page_, pageSize_, cancel);
        if (!result.ok())
            return result.error();
        if (result.value().rawCount < pageSize_)
            hasNext_ = false;
        ++page_;
        return std::move(result.value().items);
    }

private:
    int page_;
    bool hasNext_ = true;
    int pageSize_;
    Request request_;
};

} // namespace krel
