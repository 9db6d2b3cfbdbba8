"""Series files made and read in the tests: plain sequences of 677-byte episode records."""

import struct
from collections import namedtuple

# episode_no, title, director, writer, stars, air_date, price, media_type, tape_counter,
# speed, Abstract_Size, Abstract, then the four link bytes.
LAYOUT = struct.Struct("<i51s29s29sH19siHiHH525s4s")
SIZE = 677
assert LAYOUT.size == SIZE

Episode = namedtuple("Episode", "number title director writer stars air_date price media "
                                "counter speed abstract_size abstract link")

# Series number: file name, message prefix, load-failure text.
SERIES = {
    1: ("vektaris.dat", "Original Series ", "Can't Load Series! Opening as new..."),
    2: ("vekttoon.dat", "Animated Series ", "Can't Load Series! Opening as new..."),
    3: ("vektotr.dat", "The Outer Reach ", "Can't Load Series! Opening as new.."),
    4: ("vekthst.dat", "Harbor Station ", "Can't Load Series! Opening as new..."),
    5: ("vektway.dat", "Wayfarer ", "Can't Load Series! Opening as new..."),
}


def file_name(series):
    return SERIES[series][0]


def loaded(series):
    return SERIES[series][1] + "has been loaded!"


def saved(series):
    return SERIES[series][1] + "has been saved!"


def load_failure(series):
    return SERIES[series][2]


def episode(number, title=b"", director=b"", writer=b"", stars=0, air_date=b"", price=0,
            media=0, counter=0, speed=0, abstract=b"", abstract_size=None, link=b"\0" * 4):
    """One record image; texts are bytes, padded with zeros (struct cuts longer ones)."""
    size = len(abstract) if abstract_size is None else abstract_size
    return LAYOUT.pack(number, title, director, writer, stars, air_date, price, media, counter,
                       speed, size, abstract, link)


def series(*records):
    return b"".join(records)


def parse(data):
    """The whole records of a series file, in file order."""
    return [Episode(*LAYOUT.unpack_from(data, i)) for i in range(0, len(data) - SIZE + 1, SIZE)]


def text(field):
    """A text field up to its first NUL."""
    return field.split(b"\0", 1)[0]


def as_loaded(e):
    """A record as a load keeps it: link zeroed, the rest as it is (an abstract size beyond
    the field too, and a text that fills its field)."""
    return e._replace(link=b"\0" * 4)


CFG = "vektaris.cfg"
# A small series, and the same after Delete Working Episode: the first record is gone and 5
# is the working one.
THREE = series(episode(3, b"Three"), episode(5, b"Five"), episode(7, b"Seven"))
TWO = THREE[SIZE:]
