// The window's picture on X11 in shared memory, put without a round trip.
#include "host/sdl/backend_sdl_x11.h"

#ifdef TEAMEDIT_X11_IMAGE

#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

namespace host::x11 {

namespace {

// A function of a library already loaded (by SDL); nullptr when it is not there.
template <class F>
F find(const char* library, const char* name) {
  void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);
  return handle ? reinterpret_cast<F>(dlsym(handle, name)) : nullptr;
}

// XShmAttach on a server that cannot reach our memory (one on another
// machine) fails with BadAccess, reported to the error handler.
bool g_attach_failed = false;
int (*g_previous_handler)(Display*, XErrorEvent*) = nullptr;
int on_attach_error(Display* display, XErrorEvent* e) {
  if (e->error_code == BadAccess) {
    g_attach_failed = true;
    return 0;
  }
  return g_previous_handler ? g_previous_handler(display, e) : 0;
}

}  // namespace

struct Image::Api {
#define TEAMEDIT_X11_FUNCTIONS(X)                                                                 \
  X("libX11.so.6", XCreateGC) X("libX11.so.6", XFreeGC) X("libX11.so.6", XFlush)                \
  X("libX11.so.6", XSync) X("libX11.so.6", XGetWindowAttributes) X("libX11.so.6", XSetErrorHandler) \
  X("libXext.so.6", XShmQueryExtension) X("libXext.so.6", XShmCreateImage)                       \
  X("libXext.so.6", XShmAttach) X("libXext.so.6", XShmDetach) X("libXext.so.6", XShmPutImage)  \
  X("libX11.so.6", XLockDisplay) X("libX11.so.6", XUnlockDisplay) X("libX11.so.6", XQueryExtension)     \
  X("libX11.so.6", XGContextFromGC)
#define TEAMEDIT_X11_POINTER(library, name) decltype(&::name) name = find<decltype(&::name)>(library, #name);
  TEAMEDIT_X11_FUNCTIONS(TEAMEDIT_X11_POINTER)
#undef TEAMEDIT_X11_POINTER
  // Xlib's own sending of its request buffer, which every extension library
  // calls (Xlibint.h); XFlush sends the same and then reads the connection
  // for events that the backend's next wait takes anyway: two system calls
  // more on every push.  XFlush where it is not there.
  using Send = void (*)(Display*, const char*, long);
  Send send = find<Send>("libX11.so.6", "_XSend");
  bool complete() const {
#define TEAMEDIT_X11_THERE(library, name) &&name != nullptr
    return true TEAMEDIT_X11_FUNCTIONS(TEAMEDIT_X11_THERE);
#undef TEAMEDIT_X11_THERE
  }
};

Image::~Image() {
  release();
#ifdef TEAMEDIT_X11_LINK
  link_.reset();  // before the resources it names go
#endif
  if (gc_) x_->XFreeGC(display_, gc_);
}

bool Image::open(Display* display, Window window) {
  static const Api api;
  if (!api.complete() || !api.XShmQueryExtension(display)) return false;
  XWindowAttributes attributes;
  if (!api.XGetWindowAttributes(display, window, &attributes)) return false;
  // The visual's masks place the colours; SDL's window surface takes a
  // DirectColor visual (Xvfb's default) by its masks as well.
  const Visual* v = attributes.visual;
  if (attributes.depth != 24 || !v || (v->c_class != TrueColor && v->c_class != DirectColor) ||
      v->red_mask != 0xFF0000 || v->green_mask != 0x00FF00 || v->blue_mask != 0x0000FF)
    return false;
  XGCValues values{};
  values.graphics_exposures = False;
  gc_ = api.XCreateGC(display, window, GCGraphicsExposures, &values);
  if (!gc_) return false;
  x_ = &api;
  display_ = display;
  window_ = window;
  visual_ = attributes.visual;
  depth_ = attributes.depth;
  open_link();
  return true;
}

void Image::open_link() {
#ifdef TEAMEDIT_X11_LINK
  int major = 0, first_event = 0, first_error = 0;
  if (!x_->XQueryExtension(display_, "MIT-SHM", &major, &first_event, &first_error)) return;
  auto link = std::make_unique<Link>();
  if (!link->open(DisplayString(display_))) return;
  link_ = std::move(link);
  put_.major = static_cast<std::uint8_t>(major);
  put_.drawable = static_cast<std::uint32_t>(window_);
  put_.gc = static_cast<std::uint32_t>(x_->XGContextFromGC(gc_));
  put_.depth = static_cast<std::uint8_t>(depth_);
#endif
}

int Image::link_fd() const {
#ifdef TEAMEDIT_X11_LINK
  if (link_) return link_->fd();
#endif
  return -1;
}

bool Image::take_link_messages() {
#ifdef TEAMEDIT_X11_LINK
  if (!link_ || link_->drain()) return false;
  link_.reset();
  return true;
#else
  return false;
#endif
}

void Image::release() {
  if (!image_) return;
#ifdef TEAMEDIT_X11_LINK
  // The link's puts of this image are taken before the segment goes.
  if (link_ && !link_->sync()) link_.reset();
#endif
  // The server lets go of the memory once it has taken every request before
  // the detach; the segment, already marked for removal, goes with it.
  x_->XShmDetach(display_, &shm_);
  x_->XFlush(display_);
  image_->data = nullptr;
  XDestroyImage(image_);
  image_ = nullptr;
  shmdt(shm_.shmaddr);
  shm_ = {};
}

std::uint32_t* Image::image(int w, int h, int& pitch) {
  release();
  if (w <= 0 || h <= 0) return nullptr;
  XImage* image = x_->XShmCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, nullptr, &shm_,
                                      static_cast<unsigned>(w), static_cast<unsigned>(h));
  if (!image) return nullptr;
  if (image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0) {
    XDestroyImage(image);
    return nullptr;
  }
  image->byte_order = LSBFirst;  // the words as this machine holds them
  shm_.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(h),
                      IPC_CREAT | 0600);
  void* memory = shm_.shmid >= 0 ? shmat(shm_.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
  bool attached = false;
  if (memory != reinterpret_cast<void*>(-1)) {
    shm_.shmaddr = image->data = static_cast<char*>(memory);
    shm_.readOnly = False;
    g_attach_failed = false;
    g_previous_handler = x_->XSetErrorHandler(on_attach_error);
    attached = x_->XShmAttach(display_, &shm_) && (x_->XSync(display_, False), !g_attach_failed);
    x_->XSetErrorHandler(g_previous_handler);
  }
  // Removed now, the segment lasts while someone has it attached: nothing is
  // left behind when the program ends in any way.
  if (shm_.shmid >= 0) shmctl(shm_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (memory != reinterpret_cast<void*>(-1)) shmdt(memory);
    image->data = nullptr;
    XDestroyImage(image);
    shm_ = {};
    return nullptr;
  }
  image_ = image;
#ifdef TEAMEDIT_X11_LINK
  link_checked_ = false;
  put_.shmseg = static_cast<std::uint32_t>(shm_.shmseg);
  put_.total_w = static_cast<std::uint16_t>(w);
  put_.total_h = static_cast<std::uint16_t>(h);
#endif
  pitch = image->bytes_per_line / 4;
  return reinterpret_cast<std::uint32_t*>(image->data);
}

namespace {

// The part of r inside a w x h image; false when nothing is.
bool clip(const SDL_Rect& r, int w, int h, SDL_Rect& inside) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
  inside = {x0, y0, x1 - x0, y1 - y0};
  return x0 < x1 && y0 < y1;
}

}  // namespace

bool Image::put_by_link(const std::vector<SDL_Rect>& rects) {
#ifdef TEAMEDIT_X11_LINK
  if (!link_) return false;
  requests_.clear();
  for (const SDL_Rect& r : rects) {
    SDL_Rect c;
    if (!clip(r, image_->width, image_->height, c)) continue;
    put_.x = static_cast<std::uint16_t>(c.x);
    put_.y = static_cast<std::uint16_t>(c.y);
    put_.w = static_cast<std::uint16_t>(c.w);
    put_.h = static_cast<std::uint16_t>(c.h);
    const auto request = shm_put_image(put_);
    requests_.insert(requests_.end(), request.begin(), request.end());
  }
  if (requests_.empty()) return true;
  if (link_->send(requests_.data(), requests_.size()) && (link_checked_ || (link_checked_ = link_->sync())))
    return true;
  link_.reset();
#else
  (void)rects;
#endif
  return false;
}

void Image::put(const std::vector<SDL_Rect>& rects) {
  if (!image_ || put_by_link(rects)) return;
  for (const SDL_Rect& r : rects) {
    SDL_Rect c;
    if (!clip(r, image_->width, image_->height, c)) continue;
    x_->XShmPutImage(display_, window_, gc_, image_, c.x, c.y, c.x, c.y, static_cast<unsigned>(c.w),
                     static_cast<unsigned>(c.h), False);
  }
  if (!x_->send) {
    x_->XFlush(display_);
    return;
  }
  x_->XLockDisplay(display_);
  x_->send(display_, nullptr, 0);
  x_->XUnlockDisplay(display_);
}

}  // namespace host::x11

#endif
