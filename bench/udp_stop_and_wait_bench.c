/* Reference for the UDP throughput test: the least a stop-and-wait echo
 * loop over loopback can cost. A forked child echoes every datagram; the
 * parent sends one, waits for its echo, and repeats for the given time.
 *
 * usage: udp_stop_and_wait_bench [seconds (3)] [datagram bytes (32)]
 * prints: datagrams per second */
#define _POSIX_C_SOURCE 200809L
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* CLOCK_MONOTONIC is not moved by changes to the wall clock, so elapsed times stay correct. */
static double now_seconds(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

/* Port 0 lets the kernel choose a free port, and getsockname writes the chosen port back into
   *bound. Callers use that address as the destination. Any failure ends the process with status 1. */
static int loopback_socket(struct sockaddr_in* bound) {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    socklen_t length = sizeof *bound;
    memset(bound, 0, sizeof *bound);
    bound->sin_family = AF_INET;
    bound->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || bind(fd, (struct sockaddr*)bound, sizeof *bound) != 0 ||
        getsockname(fd, (struct sockaddr*)bound, &length) != 0) {
        perror("loopback socket");
        exit(1);
    }
    return fd;
}

/* Echoes until the empty datagram or, should the parent vanish, the deadline. */
static void echo_until_end(int fd, double deadline) {
    /* 65536 bytes hold any UDP datagram; being static keeps the buffer off the stack. */
    static unsigned char buffer[65536];
    struct pollfd p = {fd, POLLIN, 0};
    while (now_seconds() < deadline) {
        /* The one-second poll timeout makes the loop recheck the deadline at least once a second
           even when nothing arrives. */
        if (poll(&p, 1, 1000) <= 0) {
            continue;
        }
        struct sockaddr_in from;
        socklen_t length = sizeof from;
        ssize_t n = recvfrom(fd, buffer, sizeof buffer, 0, (struct sockaddr*)&from, &length);
        /* The parent's final zero-length datagram makes recvfrom return 0 and ends the echo loop;
           an error ends it too. */
        if (n <= 0) {
            return;
        }
        sendto(fd, buffer, (size_t)n, 0, (struct sockaddr*)&from, length);
    }
}

int main(int argc, char** argv) {
    /* atof and atoi turn non-numeric text into 0, which the range check rejects. A negative byte
       count such as -1 becomes a huge size_t and is rejected as well. 65507 is the largest UDP
       payload over IPv4. */
    const double seconds = argc > 1 ? atof(argv[1]) : 3.0;
    const size_t bytes = argc > 2 ? (size_t)atoi(argv[2]) : 32u;
    if (seconds <= 0 || seconds > 600 || bytes < 1 || bytes > 65507) {
        fprintf(stderr, "usage: %s [seconds 0..600] [bytes 1..65507]\n", argv[0]);
        return 2;
    }
    struct sockaddr_in echoer_address, own_address;
    /* The echo socket is bound before fork, so the child inherits it and the parent already knows
       its port. The parent then closes its own copy. */
    int echoer = loopback_socket(&echoer_address);
    pid_t child = fork();
    if (child < 0) {
        perror("fork");
        return 1;
    }
    if (child == 0) {
        /* The child's deadline runs 5 s past the parent's loop, so it outlives that loop unless
           the empty datagram ends it sooner. */
        echo_until_end(echoer, now_seconds() + seconds + 5.0);
        _exit(0);
    }
    close(echoer);

    int fd = loopback_socket(&own_address);
    unsigned char* data = calloc(1, bytes);
    static unsigned char echo[65536];
    struct pollfd p = {fd, POLLIN, 0};
    long echoes = 0;
    const double start = now_seconds();
    double elapsed = 0;
    /* elapsed holds the last measured time, which later divides the echo count. */
    while ((elapsed = now_seconds() - start) < seconds) {
        sendto(fd, data, bytes, 0, (struct sockaddr*)&echoer_address, sizeof echoer_address);
        /* An echo counts only if it arrives within one second; a lost datagram costs up to that
           second and is not counted. */
        if (poll(&p, 1, 1000) > 0 && recv(fd, echo, sizeof echo, 0) >= 0) {
            ++echoes;
        }
    }
    /* A zero-length datagram tells the child to stop. */
    sendto(fd, data, 0, 0, (struct sockaddr*)&echoer_address, sizeof echoer_address);
    int status = 0;
    /* waitpid blocks until the child exits, so kill runs only when waitpid itself fails. */
    if (waitpid(child, &status, 0) != child) {
        kill(child, SIGKILL);
    }
    free(data);
    printf("C stop-and-wait loop: %ld echoes of %zu bytes in %.3f s = %.0f datagrams/s\n", echoes, bytes,
           elapsed, (double)echoes / elapsed);
    return 0;
}
