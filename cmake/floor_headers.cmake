# The PC's headers as the floors above it see them; floors.cmake makes the
# include roots of them, check_layers.cmake names them in its messages.
# What a DOS program may call: the PC's services.
set(FLOOR_MACHINE_SERVICES dos.h bios.h vga.h mouse.h memory.h cpu.h)
# What the host needs besides: cold start, feeding keys and the mouse, the
# screen, and the seam a backend implements.
set(FLOOR_MACHINE_SETUP machine.h backend.h)
