/* The test programs' calendar: loaded before everything else (LD_PRELOAD), it moves the wall
 * clock of the process to the day named by ZERIB_TEST_DAY ("yyyy-mm-dd"), keeping the time of
 * day and its running. The tests were written for that day: the demo company's working year is
 * the year its database is made, the stores date documents today, and the expected figures of a
 * quarter stored in the working year hold only when today is after that quarter. The Firebird
 * server the tests use is started with the same clock.
 *
 * ZERIB_TEST_CLOCK_SHIFT (seconds), when set, is the move itself: the test run works it out once,
 * so the server and every test program move by the same amount even when the run passes
 * midnight. Neither set: the real clock. Only the wall clock moves; the monotonic clocks, and the
 * waits measured on them, stay as they are. Absolute waits on the wall clock are moved back, so a
 * wait of a second lasts a second. */

#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

typedef int (*clock_gettime_fn)(clockid_t, struct timespec*);

static clock_gettime_fn real_clock_gettime(void) {
    static clock_gettime_fn real;
    if (!real) real = (clock_gettime_fn)dlsym(RTLD_NEXT, "clock_gettime");
    return real;
}

/* Days from 1970-01-01 to the civil date (proleptic Gregorian). */
static long days_from_civil(long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = (unsigned)(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + (long)doe - 719468;
}

static long shift_seconds(void) {
    static int known;
    static long shift;
    if (known) return shift;
    const char* given = getenv("ZERIB_TEST_CLOCK_SHIFT");
    const char* day = getenv("ZERIB_TEST_DAY");
    int y, m, d;
    if (given && *given) {
        shift = atol(given);
    } else if (day && sscanf(day, "%d-%d-%d", &y, &m, &d) == 3) {
        /* The local day of the real clock against the day wanted. */
        struct timespec now;
        real_clock_gettime()(CLOCK_REALTIME, &now);
        struct tm local;
        localtime_r(&now.tv_sec, &local);
        const long today = days_from_civil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
        shift = (days_from_civil(y, m, d) - today) * 86400L;
    }
    known = 1;
    return shift;
}

/* Callers may pass no result even where the headers say they must not. */
#pragma GCC diagnostic ignored "-Wnonnull-compare"

static int moved(clockid_t id) {
    return id == CLOCK_REALTIME || id == CLOCK_REALTIME_COARSE || id == CLOCK_TAI;
}

int clock_gettime(clockid_t id, struct timespec* ts) {
    const int r = real_clock_gettime()(id, ts);
    if (r == 0 && ts && moved(id)) ts->tv_sec += shift_seconds();
    return r;
}

int gettimeofday(struct timeval* tv, void* tz) {
    static int (*real)(struct timeval*, void*);
    if (!real) real = (int (*)(struct timeval*, void*))dlsym(RTLD_NEXT, "gettimeofday");
    const int r = real(tv, tz);
    if (r == 0 && tv) tv->tv_sec += shift_seconds();
    return r;
}

time_t time(time_t* t) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (t) *t = now.tv_sec;
    return now.tv_sec;
}

static struct timespec unmoved(const struct timespec* t) {
    struct timespec r = *t;
    r.tv_sec -= shift_seconds();
    return r;
}

int pthread_cond_timedwait(pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t) {
    static int (*real)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
    if (!real) {
        real = (int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*))dlvsym(
            RTLD_NEXT, "pthread_cond_timedwait", "GLIBC_2.3.2");
        if (!real)
            real = (int (*)(pthread_cond_t*, pthread_mutex_t*, const struct timespec*))dlsym(
                RTLD_NEXT, "pthread_cond_timedwait");
    }
    /* A condition made with another clock (pthread_condattr_setclock) is rare in what the tests
     * load; the default clock is the wall clock. */
    const struct timespec u = unmoved(t);
    return real(c, m, &u);
}

int pthread_cond_clockwait(pthread_cond_t* c, pthread_mutex_t* m, clockid_t id,
                           const struct timespec* t) {
    static int (*real)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*);
    if (!real)
        real = (int (*)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const struct timespec*))dlsym(
            RTLD_NEXT, "pthread_cond_clockwait");
    const struct timespec u = moved(id) ? unmoved(t) : *t;
    return real(c, m, id, &u);
}

int sem_timedwait(sem_t* s, const struct timespec* t) {
    static int (*real)(sem_t*, const struct timespec*);
    if (!real) real = (int (*)(sem_t*, const struct timespec*))dlsym(RTLD_NEXT, "sem_timedwait");
    const struct timespec u = unmoved(t);
    return real(s, &u);
}

int sem_clockwait(sem_t* s, clockid_t id, const struct timespec* t) {
    static int (*real)(sem_t*, clockid_t, const struct timespec*);
    if (!real)
        real = (int (*)(sem_t*, clockid_t, const struct timespec*))dlsym(RTLD_NEXT,
                                                                         "sem_clockwait");
    const struct timespec u = moved(id) ? unmoved(t) : *t;
    return real(s, id, &u);
}

int pthread_mutex_timedlock(pthread_mutex_t* m, const struct timespec* t) {
    static int (*real)(pthread_mutex_t*, const struct timespec*);
    if (!real)
        real = (int (*)(pthread_mutex_t*, const struct timespec*))dlsym(RTLD_NEXT,
                                                                        "pthread_mutex_timedlock");
    const struct timespec u = unmoved(t);
    return real(m, &u);
}
