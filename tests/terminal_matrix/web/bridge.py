"""A pseudo-terminal between xterm.js and a program: the program's output
goes to standard output, standard input goes to the program. The size is
80x25 cells of the pixel size given. Ends when the program ends."""
import fcntl, os, pty, select, struct, sys, termios

cell_width, cell_height = int(sys.argv[1]), int(sys.argv[2])
pid, master = pty.fork()
if pid == 0:
    os.execvp(sys.argv[3], sys.argv[3:])
fcntl.ioctl(master, termios.TIOCSWINSZ,
            struct.pack("HHHH", 25, 80, 80 * cell_width, 25 * cell_height))
inputs = [master, sys.stdin.fileno()]
while True:
    ready, _, _ = select.select(inputs, [], [])
    if master in ready:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        os.write(sys.stdout.fileno(), data)
    if sys.stdin.fileno() in ready:
        data = os.read(sys.stdin.fileno(), 65536)
        if not data:
            inputs.remove(sys.stdin.fileno())
        else:
            os.write(master, data)
os.waitpid(pid, 0)
