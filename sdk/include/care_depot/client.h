/* Care Depot client library: one function per request of the Care Depot
 * server. C99 and C++; the same header serves the static library and
 * care_depot_client.dll (define CD_CLIENT_DLL before including it when you
 * link the DLL through its import library).
 *
 * Every function finds the server's window itself, sends its request and
 * waits for the answer, taking and releasing the request-block lock
 * ("Local\CareDepotRequestBlock") around a block request, so programs that
 * use this library never read each other's answers. Each call waits at most
 * the calling thread's timeout (cd_set_timeout) for the lock and the answer
 * together. Functions may be called from any thread, and from a pet window's
 * handling of PetUpdateShare. docs/protocol.md describes the messages and
 * blocks underneath. */
#ifndef CARE_DEPOT_CLIENT_H
#define CARE_DEPOT_CLIENT_H

#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(CD_CLIENT_DLL)
#define CD_API __declspec(dllimport)
#else
#define CD_API
#endif
#define CD_CALL __cdecl

/* What a call did. Only CD_OK means the server answered the request. */
typedef enum cd_result {
    CD_OK = 0,
    CD_NO_SERVER = 1,    /* no server window: none is running (nothing was sent) */
    CD_NO_ANSWER = 2,    /* the server did not answer within the timeout, or went away during the request */
    CD_BLOCK_BUSY = 3,   /* another holder kept the request-block lock, or a block of the same name, for the
                            whole timeout (nothing was sent) */
    CD_NO_BLOCK = 4,     /* the request block could not be made (nothing was sent) */
    CD_BAD_ARGUMENT = 5, /* a null pointer, a negative object number, a text or size too large (nothing was
                            sent) */
    CD_NO_OBJECT = 6,    /* the server answered: the object number names no object of its catalogue */
    CD_NO_PROGRAM = 7,   /* cd_start_server: no server program to start (none installed, or it could not run) */
    CD_START_FAILED = 8  /* cd_start_server: the server it started ended without answering */
} cd_result;

/* The statistics in the order of cd_stats_get and cd_stats_exp. */
enum {
    CD_STAT_HEALTH = 0,
    CD_STAT_HAPPINESS = 1,
    CD_STAT_SEXINESS = 2,
    CD_STAT_AMBIENT_HAPPINESS = 3,
    CD_STAT_HUNGER = 4,
    CD_STAT_6 = 5,
    CD_STAT_7 = 6,
    CD_STAT_8 = 7,
    CD_STAT_COUNT = 8,
    CD_PARAM_COUNT = 4
};

/* The timeout a thread starts with, in milliseconds. */
#define CD_DEFAULT_TIMEOUT_MS 10000u

/* Sets the calling thread's timeout for each of its later calls: the longest
 * one call waits for the lock and the answer together. */
CD_API void CD_CALL cd_set_timeout(uint32_t milliseconds);
CD_API uint32_t CD_CALL cd_timeout(void);

/* A short English description of a result, never null. */
CD_API const char* CD_CALL cd_result_text(cd_result result);

/* The server's window (class "CareDepot", title "Care Depot") into *window
 * when window is not null: CD_OK, or CD_NO_SERVER. */
CD_API cd_result CD_CALL cd_find_server(HWND* window);

/* Asks the server to close (WM_CLOSE) and waits until its window is gone; it
 * has saved the pet by then (unless PetTidyRegistry told it not to). Its
 * process ends soon after, once a PetUpdateShare it is sending returns: do
 * not wait for the process inside that notification. CD_OK also when none
 * was running. */
CD_API cd_result CD_CALL cd_close_server(void);

/* Starts the server when none answers, hidden, and waits until it answers.
 * program is the server's path, or null for the installed one: the folder in
 * the string value Root under HKEY_CURRENT_USER\Software\Tinker Marsh
 * Works\Cuddlebug plus "\CareDepot.exe". The thread's timeout bounds the
 * whole start (a start loads the catalogue: allow several seconds). Results:
 * CD_OK once a server answers (at once when one already did, and nothing is
 * started then); CD_NO_ANSWER when a server window is there but silent, or
 * the started server neither answered nor ended in time (it is left
 * running); CD_NO_PROGRAM when nothing could be started, with the system's
 * error code in *detail; CD_START_FAILED when the started server ended, with
 * its exit code in *detail (docs/protocol.md lists them; 8: another server
 * is starting for this user, or an import holds the pet, so try again
 * shortly); CD_BAD_ARGUMENT for an empty program. detail may be null; it is
 * set to 0 for every other result. */
CD_API cd_result CD_CALL cd_start_server(const char* program, uint32_t* detail);

/* The registered message PetUpdateShare, which the server sends to the pet
 * window (see cd_main_window): lParam is an object number, or -1. 0 only
 * when the message could not be registered. */
CD_API UINT CD_CALL cd_update_share_message(void);

/* PetStatsObj: adds the object's eight effects to the statistics. An object
 * number beyond the catalogue changes nothing; the server does not say so,
 * and the result is CD_OK. */
CD_API cd_result CD_CALL cd_stats_obj(int32_t object);
/* PetStatsExp: adds eight signed deltas, Health first; each sum is kept
 * within 0 ... 1000. */
CD_API cd_result CD_CALL cd_stats_exp(const int32_t deltas[8]);
/* PetStatsGet: the eight statistics into out, Health first. */
CD_API cd_result CD_CALL cd_stats_get(int32_t out[8]);

/* PetGetObjectType: *is_type is 1 when the object's type name equals
 * type_name, ignoring case, else 0. CD_NO_OBJECT for a number beyond the
 * catalogue. The protocol compares; it has no request that reads the name. */
CD_API cd_result CD_CALL cd_object_type(int32_t object, const char* type_name, int32_t* is_type);
/* PetGetObjectAttr: *length is the length of the object's attribute string
 * (without its terminator); the string itself goes into text when it fits
 * (length < size), otherwise text gets the empty string. size 0 (text may
 * then be null) asks for the length only. CD_NO_OBJECT for a number beyond
 * the catalogue. */
CD_API cd_result CD_CALL cd_object_attr(int32_t object, char* text, size_t size, int32_t* length);
/* PetParamGet: the object's four parameters into out. CD_NO_OBJECT for a
 * number beyond the catalogue. */
CD_API cd_result CD_CALL cd_param_get(int32_t object, int32_t out[4]);

/* PetInvoke...: opens a panel (or brings an open one to the front). */
CD_API cd_result CD_CALL cd_invoke_stats(void);
CD_API cd_result CD_CALL cd_invoke_use(void); /* Owned Items */
CD_API cd_result CD_CALL cd_invoke_shop(void);
CD_API cd_result CD_CALL cd_invoke_info(void);     /* Info Book */
CD_API cd_result CD_CALL cd_invoke_photo(void);    /* Photo Album */
CD_API cd_result CD_CALL cd_invoke_luminary(void); /* the partner's panel */
CD_API cd_result CD_CALL cd_invoke_credits(void);

/* PetMainWindow: names the window that receives PetUpdateShare; the last
 * one named wins. */
CD_API cd_result CD_CALL cd_main_window(HWND pet_window);
/* PetUseObj: uses up one of the object (a count of 0 stays 0) and sends
 * PetUpdateShare -1 to the pet window. A number beyond the catalogue changes
 * nothing, and the result is CD_OK. */
CD_API cd_result CD_CALL cd_use_object(int32_t object);
/* PetVisible: nonzero shows every open panel, 0 hides them. */
CD_API cd_result CD_CALL cd_visible(int32_t visible);
/* PetAddMoney: adds a signed amount to the money (it wraps at 32 bits). */
CD_API cd_result CD_CALL cd_add_money(int32_t amount);
/* PetGetDays: the pet's age in whole days, as counted when the server
 * started. */
CD_API cd_result CD_CALL cd_get_days(int32_t* days);
/* PetTidyRegistry: the server will not save the pet when it closes. */
CD_API cd_result CD_CALL cd_tidy_registry(void);

#ifdef __cplusplus
}
#endif

#endif /* CARE_DEPOT_CLIENT_H */
